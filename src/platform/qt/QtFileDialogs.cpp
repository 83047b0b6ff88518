/*
 * Turns a file-dialog request into a configured QFileDialog and runs it for opening or saving.
 * qtNameFilters rewrites the request's pipe-separated description and pattern pairs into Qt name
 * filters, using patternsOf for each pattern list. prepareFileDialog applies those filters with
 * the title, directory, file name and mode, and run shows the dialog and returns the first
 * selected path. The two public methods differ only in the mode they pass to run.
 */
#include "platform/qt/QtFileDialogs.h"

#include "platform/Text.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace platform {

namespace {

// Splits a semicolon list, trims each pattern and adds it with its lower- and upper-case forms,
// skipping empties and duplicates, joined by blanks: "*.dbf;*.*" gives "*.dbf *.DBF *".
QString patternsOf(const QString &windowsPatterns)
{
    QStringList out;
    for (QString pattern : windowsPatterns.split(u';', Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        if (pattern == u"*.*") // "any name" there; a name without a dot here
            pattern = QStringLiteral("*");
        for (const QString &variant : {pattern, pattern.toLower(), pattern.toUpper()})
            if (!variant.isEmpty() && !out.contains(variant))
                out << variant;
    }
    return out.join(u' ');
}

std::optional<std::string> run(const FileDialogRequest &request, FileDialogMode mode)
{
    QFileDialog dialog(QApplication::activeWindow());
    prepareFileDialog(dialog, request, mode);
    // Loops so that a missing folder only warns and the same dialog reopens with its state kept;
    // cancelling, or accepting with no selection, gives no path.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = dialog.selectedFiles().constFirst();
        if (request.options.pathMustExist && !QFileInfo(path).absoluteDir().exists()) {
            QMessageBox::warning(&dialog, dialog.windowTitle(),
                                 QStringLiteral("The folder %1 does not exist.")
                                     .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
            continue;
        }
        return fromQString(path);
    }
}

} // namespace

QStringList qtNameFilters(std::string_view filter)
{
    const QStringList parts = toQString(filter).split(u'|');
    QStringList filters;
    // Takes the parts as description/pattern pairs, so a trailing description without patterns is
    // dropped. An empty filter string yields no filters, and the dialog then keeps Qt's default.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // The description usually shows its patterns already; show them once, as Qt writes them.
        if (description.endsWith(u')')) {
            const auto open = description.lastIndexOf(u'(');
            if (open >= 0)
                description = description.left(open).trimmed();
        }
        // "Tables (*.dbf)|*.dbf" ends as "Tables (*.dbf *.DBF)"; a pair whose pattern list is
        // empty gets "*".
        const QString patterns = patternsOf(parts[i + 1]);
        filters << QStringLiteral("%1 (%2)").arg(description,
                                                 patterns.isEmpty() ? QStringLiteral("*") : patterns);
    }
    return filters;
}

void prepareFileDialog(QFileDialog &dialog, const FileDialogRequest &request, FileDialogMode mode)
{
    dialog.setWindowTitle(toQString(request.title));
    const QStringList filters = qtNameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(toQString(request.defaultExtension));
    if (!request.initialDirectory.empty())
        dialog.setDirectory(toQString(request.initialDirectory));
    if (!request.fileName.empty())
        dialog.selectFile(toQString(request.fileName));
    if (mode == FileDialogMode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The option is the negation of overwritePrompt: Qt asks before overwriting only when the
        // request wants the prompt.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.options.overwritePrompt);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    // Qt's dialogs have no "open read-only" box, so hideReadOnly needs nothing.
}

std::optional<std::string> QtFileDialogs::openFileName(const FileDialogRequest &request)
{
    return run(request, FileDialogMode::Open);
}

std::optional<std::string> QtFileDialogs::saveFileName(const FileDialogRequest &request)
{
    return run(request, FileDialogMode::Save);
}

} // namespace platform

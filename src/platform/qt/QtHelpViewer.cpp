/*
 * Shows a help file in a modal dialog that lists Contents and every topic keyword beside a
 * read-only text pane. Both public entry points go through show, which reads the whole file and
 * refuses missing or binary files with a message box. It then parses the text with HelpFile::parse
 * and sizes the pane to the widest line of all pages. Choosing a list row swaps the text; a
 * keyword picks its topic's row, or leaves Contents selected and shows a note when no topic
 * matches.
 */
#include "platform/qt/QtHelpViewer.h"

#include "platform/HelpFile.h"
#include "platform/Text.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

void QtHelpViewer::showHelpContents(const std::string &helpFile)
{
    show(helpFile, std::nullopt);
}

void QtHelpViewer::showHelpKeyword(const std::string &helpFile, const std::string &keyword)
{
    show(helpFile, keyword);
}

void QtHelpViewer::show(const std::string &helpFile, const std::optional<std::string> &keyword)
{
    QWidget *owner = QApplication::activeWindow();
    const QString path = toQString(helpFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::information(owner, QStringLiteral("Help"),
                                 QStringLiteral("Help is not available: the help file %1 is not present.")
                                     .arg(QDir::toNativeSeparators(path)));
        return;
    }
    const QByteArray bytes = file.readAll();
    // A compiled Windows help file is binary; it cannot be shown here.
    if (bytes.contains('\0')) {
        QMessageBox::information(owner, QStringLiteral("Help"),
                                 QStringLiteral("Help is not available: the help file %1 cannot be shown on "
                                                "this system.")
                                     .arg(QDir::toNativeSeparators(path)));
        return;
    }
    const HelpFile help = HelpFile::parse(std::string_view(bytes.constData(), size_t(bytes.size())));

    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("Help"));
    dialog.resize(640, 520);
    auto *layout = new QVBoxLayout(&dialog);
    auto *note = new QLabel(&dialog);
    note->setVisible(false);
    layout->addWidget(note);
    auto *row = new QHBoxLayout;
    auto *topics = new QListWidget(&dialog);
    auto *text = new QPlainTextEdit(&dialog);
    text->setReadOnly(true);
    // Topics are laid out line by line, with indented lists and columns: shown as written, the
    // text as wide as the longest line (within reason).
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Measures every page, not only the first one shown, so the pane is sized once for whichever
    // topic is picked later.
    int longest = 0;
    auto measure = [&](const std::string &page) {
        for (const QString &line : toQString(page).split(u'\n'))
            longest = std::max(longest, text->fontMetrics().horizontalAdvance(line));
    };
    measure(help.contents);
    for (const HelpFile::Topic &topic : help.topics)
        measure(topic.text);
    // Adds 40 pixels of margin and caps the width at 1000: a widest line of 600 gives 640, and one
    // of 1200 gives 1000.
    text->setMinimumWidth(std::min(longest + 40, 1000));
    row->addWidget(topics, 0);
    row->addWidget(text, 1);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    topics->addItem(QStringLiteral("Contents"));
    for (const HelpFile::Topic &topic : help.topics)
        topics->addItem(toQString(topic.keyword));
    topics->setMinimumWidth(topics->sizeHintForColumn(0) + 30);
    // Row 0 is Contents and row n shows topics[n - 1]; any other row, such as -1 when the list has
    // no current row, leaves the text as it is. help is captured by reference, which holds because
    // dialog.exec() returns before help goes out of scope.
    QObject::connect(topics, &QListWidget::currentRowChanged, text, [&help, text](int row) {
        if (row == 0)
            text->setPlainText(toQString(help.contents));
        else if (row > 0 && size_t(row) <= help.topics.size())
            text->setPlainText(toQString(help.topics[size_t(row - 1)].text));
    });

    int start = 0;
    if (keyword) {
        if (const HelpFile::Topic *topic = help.find(*keyword)) {
            // The topic's index in help.topics, plus one for the Contents row ahead of it.
            start = int(topic - help.topics.data()) + 1;
        } else {
            note->setText(
                QStringLiteral("No topic for \"%1\". Choose one from the list.").arg(toQString(*keyword)));
            note->setVisible(true);
        }
    }
    // Set after the connection so the change signal fills the text pane before the dialog shows.
    topics->setCurrentRow(start);
    dialog.exec();
}

} // namespace platform

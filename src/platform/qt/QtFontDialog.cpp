#include "platform/qt/QtFontDialog.h"

#include "platform/Text.h"
#include "platform/qt/QtColor.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace platform {

QFont toQFont(const FontDescription &font)
{
    QFont f(toQString(font.family));
    if (font.pointSize > 0)
        f.setPointSize(font.pointSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    return f;
}

namespace {

// Qt's dialog has no colour: a button for it goes beside underline and strike-out.
void addColorButton(QFontDialog &dialog, Color &color)
{
    auto *colorButton = new QPushButton(QStringLiteral("&Color..."));
    colorButton->setObjectName(QStringLiteral("ColorButton"));
    colorButton->setAutoDefault(false);
    auto paint = [colorButton, &color] {
        QPixmap swatch(16, 16);
        swatch.fill(toQColor(color));
        colorButton->setIcon(swatch);
    };
    paint();
    QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&dialog, &color, paint] {
        const QColor chosen = QColorDialog::getColor(toQColor(color), &dialog);
        if (chosen.isValid()) {
            color = fromQColor(chosen);
            paint();
        }
    });
    for (QGroupBox *group : dialog.findChildren<QGroupBox *>())
        if (group->layout() && group->findChild<QCheckBox *>()) {
            group->layout()->addWidget(colorButton);
            return;
        }
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(colorButton, grid->rowCount(), 0, Qt::AlignLeft);
    else
        delete colorButton;
}

} // namespace

std::optional<FontDescription> QtFontDialog::chooseFont(const FontRequest &request)
{
    // A dialog of its own, so Enter and Esc anywhere in it answer for the whole dialog.
    QFontDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QStringLiteral("Font"));
    dialog.setCurrentFont(toQFont(request.font));
    // What the dialog shows for the starting font. A family the font configuration stands in
    // for (Arial by Liberation Sans) is not in its list and shows as another one, and a style
    // the family lacks shows as another style: what the user leaves as shown stays as asked.
    const QFont shown = dialog.currentFont();

    Color color = request.font.color;
    if (request.effects)
        addColorButton(dialog, color);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    const QFont chosen = dialog.selectedFont();
    FontDescription out = request.font;
    if (chosen.family() != shown.family())
        out.family = fromQString(chosen.family());
    if (chosen.pointSizeF() > 0 && chosen.pointSizeF() != shown.pointSizeF())
        out.pointSize = int(std::lround(chosen.pointSizeF()));
    if (request.minSize > 0)
        out.pointSize = std::max(out.pointSize, request.minSize);
    if (request.maxSize > 0)
        out.pointSize = std::min(out.pointSize, request.maxSize);
    if (chosen.bold() != shown.bold() || chosen.italic() != shown.italic()) {
        out.bold = chosen.bold();
        out.italic = chosen.italic();
    }
    if (request.effects) {
        out.underline = chosen.underline();
        out.strikeOut = chosen.strikeOut();
        out.color = color;
    }
    return out;
}

} // namespace platform

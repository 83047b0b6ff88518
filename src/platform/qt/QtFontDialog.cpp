#include "platform/qt/QtFontDialog.h"

#include "platform/Text.h"
#include "platform/qt/QtColor.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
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

std::optional<FontDescription> QtFontDialog::chooseFont(const FontRequest &request)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Font"));
    auto *layout = new QVBoxLayout(&dialog);

    auto *fonts = new QFontDialog(&dialog);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts->setWindowFlags(Qt::Widget);
    fonts->setCurrentFont(toQFont(request.font));
    layout->addWidget(fonts);

    Color color = request.font.color;
    if (request.effects) {
        auto *colorButton = new QPushButton(QStringLiteral("&Color..."), &dialog);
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
        layout->addWidget(colorButton, 0, Qt::AlignLeft);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    const QFont chosen = fonts->currentFont();
    FontDescription out = request.font;
    out.family = fromQString(chosen.family());
    if (chosen.pointSizeF() > 0)
        out.pointSize = int(std::lround(chosen.pointSizeF()));
    if (request.minSize > 0)
        out.pointSize = std::max(out.pointSize, request.minSize);
    if (request.maxSize > 0)
        out.pointSize = std::min(out.pointSize, request.maxSize);
    out.bold = chosen.bold();
    out.italic = chosen.italic();
    if (request.effects) {
        out.underline = chosen.underline();
        out.strikeOut = chosen.strikeOut();
        out.color = color;
    }
    return out;
}

} // namespace platform

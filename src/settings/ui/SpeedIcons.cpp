#include "settings/ui/SpeedIcons.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resource lives in a static library: it must be registered by name, outside any namespace.
static void initSpeedIcons()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)done;
}

namespace appearance {

const QStringList &speedButtonNames()
{
    static const QStringList names{
        QStringLiteral("NewSpeed"),       QStringLiteral("OpenSpeed"),   QStringLiteral("AddSpeed"),
        QStringLiteral("EditSpeed"),      QStringLiteral("CopySpeed"),   QStringLiteral("DeleteSpeed"),
        QStringLiteral("ImportSpeed"),    QStringLiteral("ExportSpeed"), QStringLiteral("SearchSpeed"),
        QStringLiteral("EndSearchSpeed"), QStringLiteral("LocateSpeed"), QStringLiteral("LocateNextSpeed"),
        QStringLiteral("ReportSpeed"),    QStringLiteral("ViewerSpeed"), QStringLiteral("ColorSpeed"),
        QStringLiteral("SpeedSetOrder"),  QStringLiteral("HelpSpeed"),
    };
    return names;
}

QIcon speedIcon(const QString &speedButtonName)
{
    initSpeedIcons();
    if (!speedButtonNames().contains(speedButtonName))
        return {};
    QSvgRenderer renderer(QStringLiteral(":/speed/%1.svg").arg(speedButtonName));
    if (!renderer.isValid())
        return {};
    // Drawn here rather than through an icon plug-in, at the sizes a 25-pixel button and
    // scaled windows ask for; the disabled look comes from the style.
    QIcon icon;
    for (int size : {16, 20, 24, 32, 40, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace appearance

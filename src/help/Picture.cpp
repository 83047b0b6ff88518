#include "help/Picture.h"

#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library are registered by hand, outside any namespace.
static void initHelpResources()
{
    Q_INIT_RESOURCE(help);
}

namespace help {

QPixmap picture(int width, int height)
{
    initHelpResources();
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/help/tip.svg"));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

} // namespace help

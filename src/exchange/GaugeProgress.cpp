/*
 * Drives a progress bar from work that runs on the window's own thread, and locks a window's
 * buttons and grid while that work runs. GaugeProgress lets pending events other than user input
 * through at most about every 30 ms. BusyWindow disables only widgets that were enabled, so its
 * destructor enables exactly those again.
 */
#include "exchange/GaugeProgress.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <climits>

namespace exchange {

namespace {
constexpr qint64 PaintEveryMs = 30;
}

GaugeProgress::GaugeProgress(QProgressBar *gauge, std::function<void(long)> records)
    : m_gauge(gauge), m_records(std::move(records))
{}

void GaugeProgress::start(long steps)
{
    // A step count of zero or less becomes 1, so the range never collapses, and counts above
    // INT_MAX are capped to fit the bar's int range.
    m_gauge->setRange(0, int(std::min<long>(std::max<long>(steps, 1), INT_MAX)));
    m_gauge->setValue(0);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sincePaint.start();
}

void GaugeProgress::advance(long done, long records)
{
    m_gauge->setValue(int(std::min<long>(done, m_gauge->maximum())));
    if (m_records)
        m_records(records);
    if (m_sincePaint.elapsed() >= PaintEveryMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sincePaint.restart();
    }
}

BusyWindow::BusyWindow(QWidget &window, QWidget *grid)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QWidget *w : window.findChildren<QWidget *>())
        if ((qobject_cast<QPushButton *>(w) || w == grid) && w->isEnabled()) {
            w->setEnabled(false);
            m_disabled.push_back(w);
        }
}

BusyWindow::~BusyWindow()
{
    for (QWidget *w : m_disabled)
        w->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

} // namespace exchange

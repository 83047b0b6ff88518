#include "exchange/GaugeProgress.h"

#include <QCoreApplication>
#include <QProgressBar>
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

} // namespace exchange

#pragma once

#include "exchange/Progress.h"

#include <QElapsedTimer>
#include <functional>

class QProgressBar;

namespace exchange {

// Progress shown on a window's gauge. The work runs on the window's thread, so each report
// lets the window system repaint (no input is taken meanwhile); reports closer together than
// a few hundredths of a second only move the gauge's value.
class GaugeProgress : public Progress {
public:
    // records is told the running count of records, when given.
    explicit GaugeProgress(QProgressBar *gauge, std::function<void(long)> records = {});

    void start(long steps) override;
    void advance(long done, long records) override;

private:
    QProgressBar *m_gauge;
    std::function<void(long)> m_records;
    QElapsedTimer m_sincePaint;
};

} // namespace exchange

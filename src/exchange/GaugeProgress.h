#pragma once

#include "exchange/Progress.h"

#include <QElapsedTimer>
#include <functional>
#include <vector>

class QProgressBar;
class QWidget;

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

// A window at work on a file: the wait cursor shows, and its buttons and its grid take no
// clicks (the gauge stays lit) until the work is over, however it ends.
class BusyWindow {
public:
    BusyWindow(QWidget &window, QWidget *grid);
    ~BusyWindow();
    BusyWindow(const BusyWindow &) = delete;
    BusyWindow &operator=(const BusyWindow &) = delete;

private:
    std::vector<QWidget *> m_disabled;
};

} // namespace exchange

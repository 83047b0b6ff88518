#pragma once

#include "backup/BackupRestore.h"

#include <QElapsedTimer>

#include <cstdint>
#include <memory>

class QProgressBar;
class QWidget;

namespace backup {

// The busy state of a backup or restore window: hourglass, buttons held, and the gauge
// following a copy. The copy runs on the window's thread, so each report lets the window
// system repaint, a few times a second at most; no input is taken meanwhile.
class CopyGauge {
public:
    CopyGauge(QWidget *window, QProgressBar *gauge) : m_window(window), m_gauge(gauge) {}

    void busy(bool on);
    void progress(std::uint64_t done, std::uint64_t total);

private:
    QWidget *m_window;
    QProgressBar *m_gauge;
    QElapsedTimer m_sincePaint;
    int m_depth = 0;
};

// The hooks with busy and progress shown by the gauge the pointer will hold.
BackupHooks withGauge(BackupHooks hooks, const std::unique_ptr<CopyGauge> &gauge);

} // namespace backup

/*
 * Drives a backup window's busy state and gauge for BackupRestore through the hooks made by
 * withGauge. busy nests by a counter, so only the outermost on and off change the cursor, buttons
 * and gauge; progress scales each report onto the gauge and lets waiting paint events run.
 */
#include "backup/CopyGauge.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProgressBar>

namespace backup {

void CopyGauge::busy(bool on)
{
    if (on) {
        // Nested calls only count, so a busy(false)/busy(true) pair inside a guarded copy keeps
        // the window busy.
        if (m_depth++ > 0)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (QAbstractButton *button : m_window->findChildren<QAbstractButton *>())
            button->setProperty("enabledBeforeCopy", button->isEnabled());
        for (QAbstractButton *button : m_window->findChildren<QAbstractButton *>())
            button->setEnabled(false);
        m_gauge->setValue(0);
        m_sincePaint.invalidate();
        return;
    }
    // An off with no matching on is ignored.
    if (m_depth == 0 || --m_depth > 0)
        return;
    for (QAbstractButton *button : m_window->findChildren<QAbstractButton *>())
        button->setEnabled(button->property("enabledBeforeCopy").toBool());
    m_gauge->setValue(0);
    QApplication::restoreOverrideCursor();
}

void CopyGauge::progress(std::uint64_t done, std::uint64_t total)
{
    // Example: gauge maximum 100 and 50 of 200 bytes give 25; an empty file shows full.
    const int value = total == 0 ? m_gauge->maximum() : int(done * std::uint64_t(m_gauge->maximum()) / total);
    m_gauge->setValue(value);
    // Repaints at most every 40 ms, but the final report always repaints so the gauge ends full.
    if (m_sincePaint.isValid() && m_sincePaint.elapsed() < 40 && done != total)
        return;
    m_sincePaint.start();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BackupHooks withGauge(BackupHooks hooks, const std::unique_ptr<CopyGauge> &gauge)
{
    // The lambdas hold a reference to the pointer, not the gauge: the gauge may be made after the
    // hooks, but must be set before any copy, and the pointer must outlive the hooks.
    hooks.busy = [&gauge](bool on) { gauge->busy(on); };
    hooks.progress = [&gauge](std::uint64_t done, std::uint64_t total) { gauge->progress(done, total); };
    return hooks;
}

} // namespace backup

#pragma once

#include "reports/ReportRenderer.h"
#include "reports/engine/PageStream.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace app {
struct ProgramState;
}

namespace reports {

namespace engine {
class TPageBase;
class TPagePrinter;
class TPageRecorder;
} // namespace engine

// "Report Status Screen": runs one report as soon as it is shown, with the page being
// printed in its status label and a button that cancels the run and then closes the window.
class TReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TReportForm(app::ProgramState &state, QWidget *parent = nullptr);
    ~TReportForm() override;

    // Set by the caller before the window is shown.
    void setOutputMode(OutputMode mode) { m_outputMode = mode; }
    void setOutputFileName(const std::string &name) { m_outputFileName = name; }
    void setSearchOnly(bool on) { m_searchOnly = on; }
    // Where a preview run records its pages (the caller owns it).
    void setStream(engine::PageStreamBytes *stream) { m_stream = stream; }
    // Told the number of whole pages recorded so far, while a preview run goes on; the
    // stream then ends with the last of them.
    std::function<void(int)> onPagesRecorded;

    // Ends a running report without waiting for OK: the run stops after the page being
    // composed and the window closes.
    void stopAndClose();
    // The window closes by itself when the run ends (a preview that opened early takes over).
    void setCloseWhenDone(bool on) { m_closeWhenDone = on; }

    bool aborted() const { return m_aborted; }
    bool running() const { return m_running; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void FormActivate();
    void BitBtn1Click();
    engine::TPageBase &engine();

    app::ProgramState &m_state;
    OutputMode m_outputMode = OutputMode::Preview;
    std::string m_outputFileName;
    bool m_searchOnly = false;
    engine::PageStreamBytes *m_stream = nullptr;
    engine::PageStreamBytes m_scratch; // the recording of a text-file run, thrown away
    std::unique_ptr<engine::TPagePrinter> m_printer;
    std::unique_ptr<engine::TPageRecorder> m_recorder;
    QLabel *m_label = nullptr;
    QPushButton *m_button = nullptr;
    bool m_started = false;
    bool m_running = false;
    bool m_aborted = false;
    bool m_closeWhenDone = false;
};

} // namespace reports

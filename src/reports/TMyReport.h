#pragma once

#include "reports/ReportRenderer.h"
#include "reports/ReportWindowRules.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace app {
struct ProgramState;
}

namespace reports {

// "Reports": what to print, which report, and where to (preview, printer, text file). The
// designer's and the labels' entry points are shown but not available yet.
class TMyReport : public QDialog {
    Q_OBJECT
public:
    explicit TMyReport(app::ProgramState &state, QWidget *parent = nullptr);

    void done(int result) override;

    // Runs the selected report to a destination; for a text file, into `fileName`.
    void DoIt(OutputMode mode, const std::string &fileName = {});

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void ViewButtonClick();
    void PrintButtonClick();
    void FileButtonClick();
    void HelpButtonClick();
    void whatToPrintClick(WhatToPrint what);
    void Avery5199Click(bool on);
    void SetLabels();
    void SetMediaGrid();
    void LoadReportBox();
    WhatToPrint whatToPrint() const;
    void refuse(const char *text);

    app::ProgramState &m_state;
    QLabel *m_sortOrderLabel = nullptr;
    QRadioButton *m_exportEntire = nullptr;
    QRadioButton *m_exportSearch = nullptr;
    QRadioButton *m_faceLabels = nullptr;
    QRadioButton *m_spineLabels = nullptr;
    QLabel *m_styleLabel = nullptr;
    QListWidget *m_reportBox = nullptr;
    QPushButton *m_modifyButton = nullptr;
    QPushButton *m_newButton = nullptr;
    QPushButton *m_fileButton = nullptr;
    QTableWidget *m_mediaList = nullptr;
    QWidget *m_labelTypePanel = nullptr;
    QRadioButton *m_avery5199 = nullptr;
    QRadioButton *m_averyL7654 = nullptr;
    QList<QWidget *> m_labelControls;
};

} // namespace reports

#pragma once

#include "app/DatabaseCommands.h"
#include "app/DatabaseView.h"
#include "app/RecordNavigator.h"
#include "reports/ReportDevices.h"
#include "settings/ui/OptionMenus.h"
#include "state/ProgramState.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace backup {
struct BackupHooks;
}
namespace browse {
class TMyLocateDialog;
struct SearchHooks;
class VideoTableModel;
class ViewerGridDelegate;
} // namespace browse
namespace edit {
class TMyEdit;
}

// The main window: owns the program-wide state for the run, opens the database at start-up
// and carries every command of the program in its menus and buttons.
class TMain : public QMainWindow, private app::DatabaseView {
    Q_OBJECT
public:
    // Runs the whole start-up. When no database could be opened, started() is false and the
    // program must end without showing the window.
    TMain(app::ProgramState &state, const QStringList &arguments, QWidget *parent = nullptr);
    ~TMain() override;

    bool started() const { return m_started; }
    app::ProgramState &state() { return m_state; }
    browse::VideoTableModel &viewerModel() { return *m_model; }
    // The record editor, made once right after the window; null when start-up failed.
    edit::TMyEdit *recordEditor() { return m_editor; }
    app::DatabaseCommands &databaseCommands() { return m_commands; }

    // Operations the other windows call.
    void DisplayCount();
    void EnableEndSearch();
    void DisableEndSearch();
    void SetButtonBar();
    void SetMenuLastFiles();
    void DoLastFiles(const std::string &left, const std::string &opened);
    void SetViewerOptions();

public slots:
    // File
    void DoNew();
    void DoOpen();
    void OpenSaveFile(int entry);
    void DoBackup();
    void DoRestore();
    void DoPrinterSetup();
    void DoExit();
    // Records
    void DoAdd();
    void DoEdit();
    void DoCopy();
    void DoDelete();
    void DoImport();
    void DoExport();
    // Navigate
    void DoSearch();
    void DoEndSearch();
    void DoFind();
    void DoFindNext();
    void DoReports();
    void DoViewer();
    // Options
    void DoSortOrder();
    void DoMaintainList(int number); // List Maintenance item 1..17
    void DoButtonBar(int buttonBar);
    void DoScreenSize(int windowSize);
    void DoColorConfig(int mode);
    void DoCurrencyFormat(int format);
    void DoNumericFormat(int format);
    void DoDateFormat(int number);
    void DoInterfaceFont(appearance::InterfaceFont which);
    // Tools
    void DoSearchReplace();
    void MenuRebuildClick();
    void MenuPackClick();
    // Help
    void DoHelp();
    void DoTips();
    void DoAbout();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The printer and screen reports go to, when the program did not hand them in.
    std::unique_ptr<reports::ReportDevices> m_ownReportDevices;

    // DatabaseView
    void setWindowCaption(const std::string &caption) override;
    void setViewerOptions() override { SetViewerOptions(); }
    void displayCount() override { DisplayCount(); }
    void endSearch() override { DoEndSearch(); }
    void recentFilesChanged() override { SetMenuLastFiles(); }

    void FormCreate(const QStringList &arguments);
    void FormShow();
    void FormActivate();
    void FormClose();
    void FormResize();

    // Start-up steps that belong to subsystems not in the program yet.
    void allocateReportDefinition();
    void createFonts();
    void ensureReportDefinitions();
    void createLocateComponent();
    void applyInterfaceFonts();
    void SetColors();
    void fillGridBoxes();
    void showTipOfTheDay();
    void runRecordEditor(app::EditorMode mode);
    bool hasCurrentRecord(const char *nothingTo);
    // What searching and replacing drive on this window.
    browse::SearchHooks searchHooks();
    // What backup and restore drive on this window and the record editor.
    backup::BackupHooks backupHooks();

    void createControls();
    void createGrid();
    void fitNavigator();
    void fitLabels();
    void disableUnavailableButtons();
    void createMenus();
    void enterBrowseOnlyMode();
    void placeWindow();
    void setTextFormat();
    void navigatorClicked(app::RecordNavigator::Button button);
    void moveToRow(int row);
    void gridRowChanged(int row);
    void selectTableRecord();
    // Stores what is typed in the grid's open cell editor and closes it: a command started by
    // its key finds the record as the user sees it.
    void finishGridEdit();
    void guarded(const std::function<void()> &command);

    QAction *action(const char *name) const { return m_actions.value(name); }
    QAction *addItem(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut,
                     std::function<void()> command);
    QPushButton *letteredButton(const char *name, const QString &caption, std::function<void()> command);
    // Whether a command's window is part of the program yet.
    static bool isAvailable(const QString &controlName);

    app::ProgramState &m_state;
    app::DatabaseCommands m_commands;
    bool m_started = false;
    bool m_shown = false;

    QWidget *m_client = nullptr;
    QWidget *m_speedPanel = nullptr;
    std::array<QFrame *, 4> m_bevels{};
    QHash<QString, QPushButton *> m_lettered;
    QHash<QString, QToolButton *> m_speed;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    std::array<QAction *, 5> m_lastFileItems{};
    QAction *m_exitSeparator = nullptr;
    QFrame *m_viewerBevel = nullptr;
    QLabel *m_countLabel = nullptr;
    QLabel *m_count2Label = nullptr;
    QLabel *m_searchOnLabel = nullptr;
    QLabel *m_viewerLabel = nullptr;
    QLabel *m_navigatorLabel = nullptr;
    app::RecordNavigator *m_navigator = nullptr;
    QTableView *m_grid = nullptr;
    browse::VideoTableModel *m_model = nullptr;
    browse::ViewerGridDelegate *m_gridDelegate = nullptr;
    edit::TMyEdit *m_editor = nullptr;
    std::unique_ptr<browse::TMyLocateDialog> m_locate; // the locate component, kept for the run
};

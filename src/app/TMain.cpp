// The window itself: start-up, show, resize and close, and the operations the other windows
// call. Its controls and menus are built in TMainControls.cpp, the grid in TMainGrid.cpp, and
// the commands in TMain...Commands.cpp, one file for each subsystem they serve.

#include "app/TMain.h"

#include "app/Conversion.h"
#include "app/ProgramOptions.h"
#include "app/ProgramPaths.h"
#include "app/RecentFiles.h"
#include "browse/SortExpression.h"
#include "browse/TMyLocateDlg.h"
#include "browse/VideoTableModel.h"
#include "browse/ViewerGridDelegate.h"
#include "edit/TMyEdit.h"
#include "platform/ErrorReport.h"
#include "platform/Text.h"
#include "platform/qt/MenuShortcuts.h"
#include "settings/ButtonBarLayout.h"
#include "settings/ColorSchemes.h"
#include "settings/SettingsLocation.h"
#include "settings/WindowPlacement.h"
#include "settings/ui/MainWindowLayout.h"
#include "settings/ui/WindowAppearance.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr const char *ProgramCaption = "ReelLedger Rozira 95";

} // namespace

TMain::TMain(app::ProgramState &state, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_state(state), m_commands(state, *this)
{
    setWindowTitle("ReelLedger Videos");
    createControls();
    createMenus();
    // The menus' keys win over the grid's and its in-place editors' own bindings.
    new platform::MenuShortcuts(*this);
    FormCreate(arguments);
    // Start-up makes the record editor right after the main window; it lives until exit.
    if (m_started) {
        m_editor = new edit::TMyEdit(m_state, this);
        m_gridDelegate->setPickLists(&m_editor->pickLists());
    }
}

TMain::~TMain() = default;

void TMain::guarded(const std::function<void()> &command)
{
    platform::runReportingErrors(m_state.platform.messages, command);
}

// ---- start-up ---------------------------------------------------------------------------

void TMain::FormCreate(const QStringList &arguments)
{
    allocateReportDefinition();
    DisableEndSearch();
    setWindowTitle(ProgramCaption);
    m_viewerLabel->setText("Video Viewer");
    m_viewerLabel->adjustSize();
    const std::string executableDirectory = platform::fromQString(QCoreApplication::applicationDirPath());
    m_state.programDirectory = app::programDirectory(executableDirectory);
    m_state.startDirectory = app::startDirectory();
    // Integer division truncates toward zero, as the centring rule wants.
    m_viewerLabel->move((m_client->width() - m_viewerLabel->width()) / 2, m_viewerLabel->y());
    createFonts();
    ensureReportDefinitions();
    m_state.settings = settings::Settings::load(settings::settingsFilePath(), m_state.startDirectory);
    placeWindow();
    m_state.sortExpression = browse::BuildSortString(m_state.settings.sortOrder);
    appearance::applyDateFormat(m_state);
    setTextFormat();
    appearance::checkOptionMenus(*this, m_state);

    if (!m_commands.openLastDatabase())
        return;

    SetButtonBar();
    appearance::applyWindowSize(m_state);
    appearance::checkOptionMenus(*this, m_state);
    m_state.regional = m_state.platform.regional.regionalSettings();
    m_state.textFormat.decimalSeparator = m_state.regional.decimalSeparator;
    setTextFormat();
    SetMenuLastFiles();

    // The converted videos come in one by one: the grid reads them once at the end.
    m_model->suspend();
    app::Conversion(m_state).checkForConversion();
    m_model->resume();

    createLocateComponent();
    if (!arguments.isEmpty() && app::isBrowseSwitch(platform::fromQString(arguments.first())))
        enterBrowseOnlyMode();
    // A database named on the command line (a file manager's "Open With") opens as Open
    // Database would open it; the one last used stays open when it is refused.
    for (const QString &argument : arguments)
        if (!app::isBrowseSwitch(platform::fromQString(argument)) && !argument.startsWith('-')) {
            m_commands.openNamed(app::absoluteFrom(m_state.startDirectory, platform::fromQString(argument)));
            break;
        }
    m_model->reload();
    m_started = true;
}

// At the stored bounds, as far as the screens allow: bounds written on a larger monitor, or
// edited by hand, must not leave the window out of reach or too small to use. What the
// window then has is what is stored at exit.
void TMain::placeWindow()
{
    constexpr int MinimumWidth = 480, MinimumHeight = 360;
    constexpr int TitleHeight = 30; // the frame is not known before the window is first shown
    std::vector<settings::Bounds> screens;
    for (const platform::ScreenArea &area : m_state.platform.screen.workAreas())
        screens.push_back({area.left, area.top, area.width, area.height});
    const settings::Bounds bounds = settings::placeOnScreens(m_state.settings.mainWindow, screens,
                                                             MinimumWidth, MinimumHeight, TitleHeight);
    move(bounds.left, bounds.top);
    resize(bounds.width, bounds.height);
}

// The date format and decimal separator in force reach every table the program reads.
void TMain::setTextFormat()
{
    for (db::Table *t : {&m_state.table, &m_state.checkTable, &m_state.createTable})
        t->setTextFormat(m_state.textFormat);
}

// ---- appearance -------------------------------------------------------------------------

void TMain::applyInterfaceFonts()
{
    appearance::applyInterfaceFonts(*this, m_state.settings);
    fitLabels();
}

// Labels take the width of their text in the typeface now in force; the viewer's title is
// centred again.
void TMain::fitLabels()
{
    for (QLabel *label : {m_viewerLabel, m_navigatorLabel, m_count2Label, m_searchOnLabel, m_countLabel})
        label->adjustSize();
    FormResize();
}

void TMain::SetColors()
{
    // Only the viewer's title is a heading; the count and search labels read as ordinary text.
    appearance::setColors(*this, m_state.settings.colors[settings::MainGroup], {"ViewerLabel"});
    // The speed buttons' bar is not the window's to paint either: like the menu bar it keeps
    // the system's colours, so that its pictures stay readable on any scheme.
    appearance::keepSystemColors(*m_speedPanel);
}

// ---- show, resize, close ----------------------------------------------------------------

void TMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    FormActivate();
}

void TMain::FormShow()
{
    applyInterfaceFonts();
    SetViewerOptions();
    SetColors();
    fillGridBoxes();
    DisplayCount();
}

void TMain::FormActivate()
{
    if (m_state.settings.showTips)
        showTipOfTheDay();
}

bool TMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}

void TMain::FormResize()
{
    appearance::formResize(*this, m_state.settings.buttonBar, m_client->size());
    m_speedPanel->setGeometry(0, 0, m_client->width(), 31);
    fitNavigator();
}

// Beside the speed buttons the navigator would run past a window narrower than its design:
// it narrows to fit instead of being cut off.
void TMain::fitNavigator()
{
    if (m_state.settings.buttonBar != settings::SpeedButtonBar)
        return;
    constexpr int Left = 424, Width = 241, MinimumWidth = 96, RightMargin = 3;
    const int width = std::clamp(m_client->width() - Left - RightMargin, MinimumWidth, Width);
    if (m_navigator->x() == Left && m_navigator->width() != width)
        m_navigator->setGeometryFor(Left, m_navigator->y(), width);
}

void TMain::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void TMain::FormClose()
{
    if (!m_started)
        return;
    m_state.searchOn = false;
    m_state.settings.mainWindow = {x(), y(), width(), height()};
    if (m_state.browseOnly)
        m_state.settings.grid.fieldEditing = m_state.savedFieldEditing;
    m_state.settings.save(settings::settingsFilePath());
}

void TMain::DoExit()
{
    close();
}

void TMain::setWindowCaption(const std::string &caption)
{
    setWindowTitle(platform::toQString(caption));
}

// ---- operations other windows call ------------------------------------------------------

void TMain::DisplayCount()
{
    long count = 0;
    if (m_state.table.isOpen())
        count = m_state.table.recordCount();
    m_countLabel->setText(QString::number(count));
    m_countLabel->adjustSize();
}

void TMain::EnableEndSearch()
{
    m_lettered.value("EndSearchButton")->setEnabled(true);
    action("MenuEndSearch")->setEnabled(true);
    m_speed.value("EndSearchSpeed")->setEnabled(true);
    m_state.searchOn = true;
    m_searchOnLabel->show();
}

void TMain::DisableEndSearch()
{
    m_lettered.value("EndSearchButton")->setEnabled(false);
    action("MenuEndSearch")->setEnabled(false);
    m_speed.value("EndSearchSpeed")->setEnabled(false);
    m_state.searchOn = false;
    m_searchOnLabel->hide();
}

void TMain::SetButtonBar()
{
    appearance::setButtonBar(*this, m_state, m_client->size());
    disableUnavailableButtons();
    FormResize();
}

void TMain::SetMenuLastFiles()
{
    const auto &entries = m_state.settings.recentFiles;
    const bool any = app::hasRecentFiles(entries);
    m_exitSeparator->setVisible(any);
    for (size_t i = 0; i < entries.size(); ++i) {
        QAction *item = m_lastFileItems[i];
        item->setVisible(any && !entries[i].empty());
        item->setText(platform::toQString(app::recentFileCaption(static_cast<int>(i + 1), entries[i])));
    }
}

void TMain::DoLastFiles(const std::string &left, const std::string &opened)
{
    app::updateRecentFiles(m_state.settings.recentFiles, left, opened);
    SetMenuLastFiles();
}

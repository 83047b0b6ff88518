#include "app/TMain.h"

#include "app/Conversion.h"
#include "app/ProgramOptions.h"
#include "app/ProgramPaths.h"
#include "app/RecentFiles.h"
#include "browse/SortExpression.h"
#include "browse/TMyLocateDlg.h"
#include "browse/TMySearch.h"
#include "browse/TMySortOrder.h"
#include "browse/TSearchAndReplace.h"
#include "browse/TViewConfig.h"
#include "browse/VideoTableModel.h"
#include "browse/ViewerGridDelegate.h"
#include "browse/ViewerOptions.h"
#include "db/DatabaseError.h"
#include "db/PickListTable.h"
#include "edit/TMyEdit.h"
#include "platform/ErrorReport.h"
#include "platform/Text.h"
#include "settings/ButtonBarLayout.h"
#include "settings/ColorSchemes.h"
#include "settings/DateFormats.h"
#include "settings/SettingsLocation.h"
#include "settings/ui/MainWindowLayout.h"
#include "settings/ui/SpeedIcons.h"
#include "settings/ui/TColorConfig.h"
#include "settings/ui/WindowAppearance.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr const char *ProgramCaption = "ReelLedger Rozira 95";

// Commands whose windows are not part of the program yet: their controls stay disabled.
const QSet<QString> &unavailableControls()
{
    static const QSet<QString> names{
        // Records
        "MenuImport", "MenuExport", "ImportSpeed", "ExportSpeed",
        // File
        "MenuBackup", "MenuRestore", "MenuPrint",
        // Navigate
        "MenuReports", "ReportButton", "ReportSpeed",
        // Help
        "MenuTips", "MenuAbout"};
    return names;
}

// Controls browse-only mode disables for the whole run.
const QSet<QString> &browseOnlyDisabled()
{
    static const QSet<QString> names{
        "MenuAdd",     "MenuCopy",     "MenuDelete",        "MenuBackup", "MenuRestore",  "MenuViewer",
        "MenuImport",  "MenuMaintain", "MenuSearchReplace", "AddSpeed",   "CopySpeed",    "ImportSpeed",
        "DeleteSpeed", "ViewerSpeed",  "AddButton",         "CopyButton", "DeleteButton", "ViewerButton"};
    return names;
}

} // namespace

TMain::TMain(app::ProgramState &state, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_state(state), m_commands(state, *this)
{
    setWindowTitle("ReelLedger Videos");
    createControls();
    createMenus();
    FormCreate(arguments);
    // Start-up makes the record editor right after the main window; it lives until exit.
    if (m_started) {
        m_editor = new edit::TMyEdit(m_state, this);
        m_gridDelegate->setPickLists(&m_editor->pickLists());
    }
}

TMain::~TMain() = default;

bool TMain::isAvailable(const QString &controlName)
{
    return !unavailableControls().contains(controlName);
}

void TMain::guarded(const std::function<void()> &command)
{
    platform::runReportingErrors(m_state.platform.messages, command);
}

// ---- controls ---------------------------------------------------------------------------

QPushButton *TMain::letteredButton(const char *name, const QString &caption, std::function<void()> command)
{
    auto *button = new QPushButton(caption, m_client);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QPushButton::clicked, this, [command] { command(); });
    m_lettered.insert(name, button);
    return button;
}

void TMain::createControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName("MainClient");
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    // The frame around the grid comes first so that everything else lies on top of it.
    m_viewerBevel = new QFrame(m_client);
    m_viewerBevel->setObjectName("ViewerBevel");
    m_viewerBevel->setFrameStyle(QFrame::Box | QFrame::Sunken);

    m_speedPanel = new QWidget(m_client);
    m_speedPanel->setObjectName("SpeedPanel");
    m_speedPanel->setAutoFillBackground(true);
    struct Speed {
        const char *name;
        const char *hint;
        int left;
        std::function<void()> command;
    };
    const Speed speeds[] = {
        {"NewSpeed", "New Database", 0, [this] { DoNew(); }},
        {"OpenSpeed", "Open Database", 24, [this] { DoOpen(); }},
        {"AddSpeed", "Add Record", 52, [this] { DoAdd(); }},
        {"EditSpeed", "Edit Record", 76, [this] { DoEdit(); }},
        {"CopySpeed", "Copy Record", 100, [this] { DoCopy(); }},
        {"DeleteSpeed", "Delete Record", 124, [this] { DoDelete(); }},
        {"ImportSpeed", "Import Records", 148, [this] { DoImport(); }},
        {"ExportSpeed", "Export Records", 172, [this] { DoExport(); }},
        {"SearchSpeed", "Search Records", 200, [this] { DoSearch(); }},
        {"EndSearchSpeed", "End Search", 224, [this] { DoEndSearch(); }},
        {"LocateSpeed", "Locate Record", 248, [this] { DoFind(); }},
        {"LocateNextSpeed", "Locate Next Record", 272, [this] { DoFindNext(); }},
        {"ReportSpeed", "Reports", 296, [this] { DoReports(); }},
        {"ViewerSpeed", "Viewer Configuration", 320, [this] { DoViewer(); }},
        {"ColorSpeed", "Color Setup", 344, [this] { DoColorConfig(settings::AllWindowsMode); }},
        {"SpeedSetOrder", "Set Sorting Order", 368, [this] { DoSortOrder(); }},
        {"HelpSpeed", "Help", 396, [this] { DoHelp(); }},
    };
    for (const Speed &s : speeds) {
        auto *button = new QToolButton(m_speedPanel);
        button->setObjectName(s.name);
        button->setToolTip(s.hint);
        button->setIcon(appearance::speedIcon(s.name));
        button->setIconSize(QSize(19, 19));
        button->setAutoRaise(true);
        button->setGeometry(s.left, 2, 25, 25);
        button->setEnabled(isAvailable(s.name));
        auto command = s.command;
        connect(button, &QToolButton::clicked, this, [command] { command(); });
        m_speed.insert(s.name, button);
    }

    for (size_t i = 0; i < m_bevels.size(); ++i) {
        m_bevels[i] = new QFrame(m_client);
        m_bevels[i]->setObjectName(QString("Bevel%1").arg(i + 1));
        m_bevels[i]->setFrameStyle(QFrame::Box | QFrame::Sunken);
    }
    m_bevels[0]->setGeometry(4, 4, 143, 78);
    m_bevels[1]->setGeometry(151, 4, 74, 78);
    m_bevels[2]->setGeometry(229, 4, 74, 78);
    m_bevels[3]->setGeometry(307, 4, 74, 78);
    struct Lettered {
        const char *name;
        const char *caption;
        int left, top;
        std::function<void()> command;
    };
    const Lettered lettered[] = {
        {"AddButton", "&Add", 9, 12, [this] { DoAdd(); }},
        {"EditButton", "&Edit", 78, 12, [this] { DoEdit(); }},
        {"CopyButton", "&Copy", 9, 45, [this] { DoCopy(); }},
        {"DeleteButton", "&Delete", 78, 45, [this] { DoDelete(); }},
        {"SearchButton", "&Search", 156, 12, [this] { DoSearch(); }},
        {"EndSearchButton", "E&nd Srch", 156, 45, [this] { DoEndSearch(); }},
        {"ReportButton", "&Reports", 234, 12, [this] { DoReports(); }},
        {"ViewerButton", "&Viewer", 234, 45, [this] { DoViewer(); }},
        {"HelpButton", "He&lp", 312, 12, [this] { DoHelp(); }},
        {"ButtonExit", "E&xit", 312, 45, [this] { DoExit(); }},
    };
    for (const Lettered &l : lettered)
        letteredButton(l.name, l.caption, l.command)->setGeometry(l.left, l.top, 64, 25);

    m_navigatorLabel = new QLabel("Navigation Controls", m_client);
    m_navigatorLabel->setObjectName("NavigatorLabel");
    m_navigatorLabel->move(400, 20);
    m_navigatorLabel->adjustSize();
    m_navigator = new app::RecordNavigator(m_client);
    connect(m_navigator, &app::RecordNavigator::clicked, this,
            [this](app::RecordNavigator::Button b) { guarded([&] { navigatorClicked(b); }); });
    // In-place editing comes with the grid's field editing.
    for (auto b : {app::RecordNavigator::Insert, app::RecordNavigator::Edit, app::RecordNavigator::Post,
                   app::RecordNavigator::Cancel})
        m_navigator->setButtonEnabled(b, false);

    m_countLabel = new QLabel("0", m_client);
    m_countLabel->setObjectName("CountLabel");
    m_count2Label = new QLabel("Videos", m_client);
    m_count2Label->setObjectName("Count2Label");
    m_searchOnLabel = new QLabel("SEARCH ON", m_client);
    m_searchOnLabel->setObjectName("SearchOnLabel");
    m_viewerLabel = new QLabel(m_client);
    m_viewerLabel->setObjectName("ViewerLabel");
    for (QLabel *bold : {m_searchOnLabel, m_viewerLabel, m_countLabel}) {
        QFont f = bold->font();
        f.setBold(true);
        bold->setFont(f);
    }
    QFont big = m_viewerLabel->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_viewerLabel->setFont(big);
    // Their lefts as designed; the button bar moves them up and down.
    m_countLabel->move(12, 90);
    m_count2Label->move(12, 105);
    m_count2Label->adjustSize();
    m_searchOnLabel->move(90, 96);
    m_searchOnLabel->adjustSize();

    m_grid = new QTableView(m_client);
    m_grid->setObjectName("ViewerGrid");
    m_model = new browse::VideoTableModel(m_state.table, m_state.settings, this);
    m_model->setMessages(&m_state.platform.messages);
    m_grid->setModel(m_model);
    m_gridDelegate = new browse::ViewerGridDelegate(m_grid);
    m_grid->setItemDelegate(m_gridDelegate);
    m_grid->setShowGrid(false); // the delegate draws the lines the settings ask for
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setMinimumWidth(14); // the row indicator column
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setHighlightSections(false);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { gridRowChanged(current.row()); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { selectTableRecord(); });
    // Ctrl+Del deletes the row, asking first, as the Delete command does.
    auto *deleteRow = new QAction(m_grid);
    deleteRow->setObjectName("GridDeleteRow");
    deleteRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    deleteRow->setShortcutContext(Qt::WidgetShortcut);
    connect(deleteRow, &QAction::triggered, this, [this] {
        if (!m_state.browseOnly)
            DoDelete();
    });
    m_grid->addAction(deleteRow);

    // As designed: the lettered buttons; SetButtonBar lays out the bar the settings ask for.
    m_client->resize(631, 418);
    m_viewerBevel->move(3, 86);
    m_grid->move(7, 122);
    appearance::applyPlacements(
        *m_client, settings::buttonBarLayout(settings::LetteredButtonBar, {631, 418}, false, false));
    appearance::formResize(*m_client, settings::LetteredButtonBar, m_client->size());
    disableUnavailableButtons();
}

QAction *TMain::addItem(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut,
                        std::function<void()> command)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    item->setEnabled(isAvailable(name));
    if (command)
        connect(item, &QAction::triggered, this, [command] { command(); });
    m_actions.insert(name, item);
    return item;
}

void TMain::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName("MainMenu1");
    auto submenu = [this](QMenu *parent, const char *name, const QString &caption) {
        QMenu *menu = parent->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        menu->menuAction()->setEnabled(isAvailable(name));
        m_menus.insert(name, menu);
        return menu;
    };
    auto topMenu = [&](const char *name, const QString &caption) {
        QMenu *menu = bar->addMenu(caption);
        menu->setObjectName(name);
        m_menus.insert(name, menu);
        return menu;
    };
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };
    const auto shift = [](int key) { return QKeySequence(Qt::SHIFT | key); };

    QMenu *file = topMenu("FileMenu", "&File");
    addItem(file, "MenuNew", "&New Database", ctrl(Qt::Key_W), [this] { DoNew(); });
    addItem(file, "MenuOpen", "&Open Database", ctrl(Qt::Key_O), [this] { DoOpen(); });
    addItem(file, "MenuBackup", "&Back Up Data", ctrl(Qt::Key_B), [this] { DoBackup(); });
    addItem(file, "MenuRestore", "&Restore Data", ctrl(Qt::Key_Y), [this] { DoRestore(); });
    addItem(file, "MenuPrint", "&Print", ctrl(Qt::Key_P), [this] { DoReports(); });
    addItem(file, "MenuPrinterSetup", "Printer &Setup", ctrl(Qt::Key_U), [this] { DoPrinterSetup(); });
    addItem(file, "MenuExit", "E&xit", ctrl(Qt::Key_X), [this] { DoExit(); });
    m_exitSeparator = file->addSeparator();
    m_exitSeparator->setObjectName("MenuExitSep");
    for (int k = 1; k <= 5; ++k) {
        const QByteArray name = "MenuLastFile" + QByteArray::number(k);
        m_lastFileItems[static_cast<size_t>(k - 1)] =
            addItem(file, name.constData(), QString("&%1").arg(k), {}, [this, k] { OpenSaveFile(k); });
    }

    QMenu *records = topMenu("RecordsMenu", "&Records");
    addItem(records, "MenuAdd", "&Add", ctrl(Qt::Key_A), [this] { DoAdd(); });
    addItem(records, "MenuEdit", "&Edit", ctrl(Qt::Key_E), [this] { DoEdit(); });
    addItem(records, "MenuCopy", "&Copy", ctrl(Qt::Key_C), [this] { DoCopy(); });
    addItem(records, "MenuDelete", "&Delete", ctrl(Qt::Key_D), [this] { DoDelete(); });
    addItem(records, "MenuImport", "&Import", ctrl(Qt::Key_M), [this] { DoImport(); });
    addItem(records, "MenuExport", "E&xport", ctrl(Qt::Key_T), [this] { DoExport(); });

    QMenu *navigate = topMenu("NavigateMenu", "Navi&gate");
    addItem(navigate, "MenuSearch", "&Search (Query)", ctrl(Qt::Key_S), [this] { DoSearch(); });
    addItem(navigate, "MenuEndSearch", "&End Search", ctrl(Qt::Key_I), [this] { DoEndSearch(); });
    addItem(navigate, "MenuFind", "&Locate", ctrl(Qt::Key_L), [this] { DoFind(); });
    addItem(navigate, "MenuFindNext", "Locate &Next", ctrl(Qt::Key_N), [this] { DoFindNext(); });
    addItem(navigate, "MenuReports", "&Reports", ctrl(Qt::Key_R), [this] { DoReports(); });
    addItem(navigate, "MenuViewer", "&Viewer", ctrl(Qt::Key_V), [this] { DoViewer(); });

    QMenu *options = topMenu("OptionsMenu", "&Options");
    addItem(options, "MenuSortOrder", "Sort &Order", ctrl(Qt::Key_Q), [this] { DoSortOrder(); });
    QMenu *screenSize = submenu(options, "MenuScreenSize", "Screen Si&ze");
    addItem(screenSize, "N640x480", "640 x 480", shift(Qt::Key_F1), [this] { DoScreenSize(640); });
    addItem(screenSize, "N800x600", "800 x 600", shift(Qt::Key_F2), [this] { DoScreenSize(800); });
    addItem(screenSize, "N1024x768", "1024 x 768", shift(Qt::Key_F3), [this] { DoScreenSize(1024); });
    addItem(screenSize, "N1280x1024", "1280 x 1024", shift(Qt::Key_F4), [this] { DoScreenSize(1280); });
    QMenu *access = submenu(options, "MenuAccess", "&Screen Access");
    addItem(access, "MenuSpeed", "&Speed Buttons", ctrl(Qt::Key_F1), [this] { DoButtonBar(1); });
    addItem(access, "MenuButtons", "&Lettered Buttons", ctrl(Qt::Key_F2), [this] { DoButtonBar(2); });
    addItem(access, "MenuNoButtons", "&None", ctrl(Qt::Key_F3), [this] { DoButtonBar(3); });
    QMenu *color = submenu(options, "MenuColor", "&Color");
    addItem(color, "MenuMainColor", "&Main Window Color", ctrl(Qt::Key_F4), [this] { DoColorConfig(1); });
    addItem(color, "MenuEditColor", "&Edit Window Color", ctrl(Qt::Key_F5), [this] { DoColorConfig(2); });
    addItem(color, "MenuSearchColor", "&Search Window Color", ctrl(Qt::Key_F6), [this] { DoColorConfig(3); });
    addItem(color, "MenuReportColor", "&Report Window Color", ctrl(Qt::Key_F7), [this] { DoColorConfig(4); });
    addItem(color, "MenuConfigColor", "&Configure Window Color", ctrl(Qt::Key_F8),
            [this] { DoColorConfig(5); });
    color->addSeparator();
    addItem(color, "MenuAllColor", "&ALL Windows Color", ctrl(Qt::Key_F9),
            [this] { DoColorConfig(settings::AllWindowsMode); });
    QMenu *maintain = submenu(options, "MenuMaintain", "List &Maintenance");
    for (int n = 1; n <= db::PickListCount; ++n) {
        const db::PickListInfo *list = db::maintenanceList(n);
        addItem(maintain, std::string(list->menuItem).c_str(), platform::toQString(list->menuCaption), {},
                [this, n] { DoMaintainList(n); });
    }
    QMenu *currency = submenu(options, "MenuCurrency", "Report C&urrency Format");
    addItem(currency, "MenuCurrencyUS", "&U.S. Dollars", {},
            [this] { DoCurrencyFormat(settings::UsFormat); });
    addItem(currency, "MenuCurrencyWin", "&Windows Setting", {},
            [this] { DoCurrencyFormat(settings::WindowsFormat); });
    QMenu *numeric = submenu(options, "MenuNumeric", "&Report Numeric Format");
    addItem(numeric, "MenuNumericUS", "&U.S. Format", {}, [this] { DoNumericFormat(settings::UsFormat); });
    addItem(numeric, "MenuNumericWin", "&Windows Setting", {},
            [this] { DoNumericFormat(settings::WindowsFormat); });
    QMenu *dateFormat = submenu(options, "MenuDateFormat", "&Date Format");
    for (const settings::DateFormatItem &d : settings::dateFormatItems()) {
        const int number = d.number;
        const QByteArray name(d.menuName.data(), qsizetype(d.menuName.size()));
        QAction *item = addItem(dateFormat, name.constData(),
                                QString::fromLatin1(d.caption.data(), qsizetype(d.caption.size())), {},
                                [this, number] { DoDateFormat(number); });
        item->setCheckable(true);
    }
    using Font = appearance::InterfaceFont;
    addItem(options, "MenuLabelFont", "&Label Font", shift(Qt::Key_F8),
            [this] { DoInterfaceFont(Font::Label); });
    addItem(options, "MenuEditFont", "&Edit Font", shift(Qt::Key_F9),
            [this] { DoInterfaceFont(Font::Edit); });
    addItem(options, "MenuButtonFont", "&Button Font", shift(Qt::Key_F10),
            [this] { DoInterfaceFont(Font::Button); });
    for (const char *checkable :
         {"N640x480", "N800x600", "N1024x768", "N1280x1024", "MenuSpeed", "MenuButtons", "MenuNoButtons",
          "MenuCurrencyUS", "MenuCurrencyWin", "MenuNumericUS", "MenuNumericWin"})
        action(checkable)->setCheckable(true);

    QMenu *tools = topMenu("ToolsMenu", "&Tools");
    addItem(tools, "MenuSearchReplace", "&Search and Replace", ctrl(Qt::Key_F),
            [this] { DoSearchReplace(); });
    addItem(tools, "MenuRebuild", "&Rebuild Indexes", {}, [this] { MenuRebuildClick(); });
    addItem(tools, "MenuPack", "&Pack Database", {}, [this] { MenuPackClick(); });

    QMenu *help = topMenu("HelpMenu", "&Help");
    addItem(help, "MenuContents", "&Contents", ctrl(Qt::Key_H), [this] { DoHelp(); });
    addItem(help, "MenuTips", "&Review \"Tips of the Day\"", {}, [this] { DoTips(); });
    addItem(help, "MenuAbout", "&About", {}, [this] { DoAbout(); });
}

// ---- start-up ---------------------------------------------------------------------------

void TMain::FormCreate(const QStringList &arguments)
{
    allocateReportDefinition();
    DisableEndSearch();
    setWindowTitle(ProgramCaption);
    m_viewerLabel->setText("Video Viewer");
    m_viewerLabel->adjustSize();
    m_state.programDirectory =
        app::programDirectory(platform::fromQString(QCoreApplication::applicationDirPath()));
    m_state.startDirectory = app::startDirectory();
    // Integer division truncates toward zero, as the centring rule wants.
    m_viewerLabel->move((m_client->width() - m_viewerLabel->width()) / 2, m_viewerLabel->y());
    createFonts();
    ensureReportDefinitions();
    m_state.settings = settings::Settings::load(settings::settingsFilePath(), m_state.startDirectory);
    const settings::Bounds &bounds = m_state.settings.mainWindow;
    move(bounds.left, bounds.top);
    resize(bounds.width, bounds.height);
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
    m_model->reload();
    m_started = true;
}

// The date format and decimal separator in force reach every table the program reads.
void TMain::setTextFormat()
{
    for (db::Table *t : {&m_state.table, &m_state.checkTable, &m_state.createTable})
        t->setTextFormat(m_state.textFormat);
}

void TMain::enterBrowseOnlyMode()
{
    m_state.browseOnly = true;
    for (const QString &name : browseOnlyDisabled()) {
        if (QAction *item = m_actions.value(name))
            item->setEnabled(false);
        if (QMenu *menu = m_menus.value(name))
            menu->menuAction()->setEnabled(false);
        if (QToolButton *speed = m_speed.value(name))
            speed->setEnabled(false);
        if (QPushButton *button = m_lettered.value(name))
            button->setEnabled(false);
    }
    m_navigator->setMovementOnly(true);
    m_state.savedFieldEditing = m_state.settings.grid.fieldEditing;
    m_state.settings.grid.fieldEditing = false;
    SetButtonBar();
}

// Places for the parts of start-up and show that belong to windows not in the program yet.
void TMain::allocateReportDefinition() {}
void TMain::createFonts() {}
void TMain::ensureReportDefinitions() {}
void TMain::createLocateComponent()
{
    m_locate = std::make_unique<browse::TMyLocateDialog>(m_state);
}
void TMain::fillGridBoxes()
{
    if (m_editor)
        m_editor->pickLists().loadGridLists(m_state.programDirectory);
}
void TMain::showTipOfTheDay() {}
void TMain::runRecordEditor(app::EditorMode mode)
{
    m_state.editorMode = mode;
    if (m_editor) {
        guarded([&] { m_editor->execute(mode); });
        // The editor may have stepped to another record: the grid follows the table.
        selectTableRecord();
    }
    DisplayCount();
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
    // The menu bar and the speed buttons' bar are not the window's to paint: they keep the
    // system's colours, so that menus and pictures stay readable on any scheme.
    for (QWidget *bar : {static_cast<QWidget *>(menuBar()), m_speedPanel}) {
        QPalette system = QApplication::palette(bar);
        for (int group = 0; group < QPalette::NColorGroups; ++group)
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto g = QPalette::ColorGroup(group);
                const auto r = QPalette::ColorRole(role);
                system.setBrush(g, r, system.brush(g, r)); // set, so not taken from the window
            }
        bar->setPalette(system);
    }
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

// Lettered buttons of commands not in the program yet stay disabled whatever the bar.
void TMain::disableUnavailableButtons()
{
    for (auto it = m_lettered.begin(); it != m_lettered.end(); ++it)
        if (!isAvailable(it.key()))
            it.value()->setEnabled(false);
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

namespace {

QColor windowsColor(int value)
{
    return QColor(platform::redOf(value), platform::greenOf(value), platform::blueOf(value));
}

QFont fontOf(const settings::FontSettings &f, const QFont &base)
{
    QFont font = base;
    font.setFamily(platform::toQString(f.name));
    if (f.size > 0)
        font.setPointSize(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

} // namespace

void TMain::SetViewerOptions()
{
    const browse::ViewerOptions options = browse::viewerOptions(m_state.settings, m_state.browseOnly);
    QHeaderView *header = m_grid->horizontalHeader();
    QHeaderView *indicator = m_grid->verticalHeader();
    m_grid->setUpdatesEnabled(false);

    m_grid->setTabKeyNavigation(true);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsMovable(false);
    header->setVisible(options.showTitles);
    indicator->setVisible(options.rowIndicator);
    m_grid->setShowGrid(false);
    m_gridDelegate->setLines(options.rowLines, options.columnLines);
    m_model->setEditable(options.editing);
    m_grid->setSelectionBehavior(options.editing ? QAbstractItemView::SelectItems
                                                 : QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(options.editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                                  QAbstractItemView::EditKeyPressed |
                                                  QAbstractItemView::AnyKeyPressed
                                            : QAbstractItemView::NoEditTriggers);

    if (options.titleAlignment) {
        const Qt::Alignment align = *options.titleAlignment == browse::TitleAlignment::Left ? Qt::AlignLeft
                                    : *options.titleAlignment == browse::TitleAlignment::Right
                                        ? Qt::AlignRight
                                        : Qt::AlignHCenter;
        header->setDefaultAlignment(align | Qt::AlignVCenter);
    }
    // The in-place boxes sit on the grid and take its font.
    m_grid->setFont(fontOf(options.font, font()));
    header->setFont(fontOf(options.titleFont, font()));
    QPalette cells = m_grid->palette();
    cells.setColor(QPalette::Base, windowsColor(options.cellColor));
    cells.setColor(QPalette::Text, windowsColor(options.font.color));
    // The selection stays visible when the grid loses the focus.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        cells.setColor(QPalette::Inactive, role, cells.color(QPalette::Active, role));
    m_grid->setPalette(cells);
    QPalette titles = header->palette();
    titles.setColor(QPalette::Button, windowsColor(options.titleColor));
    titles.setColor(QPalette::Window, windowsColor(options.titleColor));
    titles.setColor(QPalette::ButtonText, windowsColor(options.titleFont.color));
    header->setPalette(titles);
    indicator->setPalette(titles);
    const QFontMetrics cellMetrics(m_grid->font());
    indicator->setDefaultSectionSize(cellMetrics.height() + 6);
    indicator->setDefaultAlignment(Qt::AlignCenter);
    indicator->setFixedWidth(std::max(14, cellMetrics.height()));

    m_model->reload();
    m_model->refreshHeaders();
    for (int column = 0; column < db::FieldCount; ++column)
        m_grid->setColumnHidden(column, true);
    // Widths are in characters of the cell font, with room for the cell's margins.
    const int charWidth = cellMetrics.averageCharWidth();
    int visual = 0;
    for (const browse::ViewerColumn &column : options.columns) {
        const int logical = column.field - 1;
        m_grid->setColumnHidden(logical, false);
        header->moveSection(header->visualIndex(logical), visual++);
        m_grid->setColumnWidth(logical, column.width * charWidth + 8);
    }
    m_grid->setUpdatesEnabled(true);
    m_grid->viewport()->update();
    selectTableRecord();
}

// ---- grid and navigator -----------------------------------------------------------------

void TMain::selectTableRecord()
{
    if (!m_state.table.isOpen() || m_model->rowCount() == 0)
        return;
    int row = m_model->rowOf(m_state.table.recNo());
    if (row < 0)
        row = 0;
    moveToRow(row);
}

void TMain::moveToRow(int row)
{
    if (m_model->rowCount() == 0)
        return;
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    const int column = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column()
                                                        : m_grid->horizontalHeader()->logicalIndex(0);
    m_grid->setCurrentIndex(m_model->index(row, column));
    m_grid->scrollTo(m_model->index(row, column));
}

void TMain::gridRowChanged(int row)
{
    m_model->setMarkedRow(row);
    const uint32_t recno = m_model->recordAt(row);
    if (recno && m_state.table.isOpen() && m_state.table.state() == db::Table::State::Browse &&
        m_state.table.recNo() != recno)
        m_state.table.goToRecord(recno);
}

void TMain::navigatorClicked(app::RecordNavigator::Button button)
{
    const int row = m_grid->currentIndex().row();
    switch (button) {
    case app::RecordNavigator::First:
        moveToRow(0);
        break;
    case app::RecordNavigator::Prior:
        moveToRow(row - 1);
        break;
    case app::RecordNavigator::Next:
        moveToRow(row + 1);
        break;
    case app::RecordNavigator::Last:
        moveToRow(m_model->rowCount() - 1);
        break;
    case app::RecordNavigator::Delete:
        DoDelete();
        break;
    case app::RecordNavigator::Refresh:
        m_state.table.refresh();
        break;
    default:
        break;
    }
    DisplayCount();
}

// ---- commands ---------------------------------------------------------------------------

void TMain::DoNew()
{
    guarded([this] { m_commands.doNew(); });
}

void TMain::DoOpen()
{
    guarded([this] { m_commands.doOpen(); });
}

void TMain::OpenSaveFile(int entry)
{
    if (entry < 1 || entry > 5)
        return;
    const std::string path = m_state.settings.recentFiles[static_cast<size_t>(entry - 1)];
    guarded([this, &path] { m_commands.openSaveFile(path); });
}

void TMain::DoBackup() {}
void TMain::DoRestore() {}

void TMain::DoPrinterSetup()
{
    m_state.platform.printerSetup.setupPrinter();
}

void TMain::DoExit()
{
    close();
}

void TMain::DoAdd()
{
    runRecordEditor(app::EditorMode::Add);
}

void TMain::DoEdit()
{
    runRecordEditor(app::EditorMode::Edit);
}

void TMain::DoCopy()
{
    runRecordEditor(app::EditorMode::Copy);
}

void TMain::DoDelete()
{
    guarded([this] {
        platform::MessageRequest request;
        request.text = "Delete this record?";
        request.caption = "Confirm";
        request.buttons = platform::Button::Yes | platform::Button::No;
        request.icon = platform::Icon::Question;
        const bool yes = m_state.platform.messages.show(request) == platform::Button::Yes;
        // The counter is refreshed whatever happens to the deletion.
        struct Recount {
            TMain *main;
            ~Recount() { main->DisplayCount(); }
        } recount{this};
        if (yes) {
            gridRowChanged(m_grid->currentIndex().row());
            m_state.table.deleteRecord();
        }
    });
}

void TMain::DoImport() {}
void TMain::DoExport() {}
browse::SearchHooks TMain::searchHooks()
{
    browse::SearchHooks hooks;
    hooks.enableEndSearch = [this] { EnableEndSearch(); };
    hooks.endSearch = [this] { DoEndSearch(); };
    hooks.setViewerOptions = [this] { SetViewerOptions(); };
    hooks.suspendGrid = [this] { m_model->suspend(); };
    hooks.resumeGrid = [this] { m_model->resume(); };
    return hooks;
}

void TMain::DoSearch()
{
    guarded([this] {
        browse::TMySearch dialog(m_state, searchHooks(), m_editor ? &m_editor->pickLists().editor() : nullptr,
                                 this);
        dialog.exec();
        // The window emptied the criteria of a search that was on: left without a new one,
        // that search ends.
        if (!dialog.applied() && m_state.searchOn)
            DoEndSearch();
        selectTableRecord();
        DisplayCount();
    });
}

void TMain::DoEndSearch()
{
    guarded([this] {
        DisableEndSearch();
        db::Table &table = m_state.table;
        table.setFilter({});
        table.close();
        table.open(db::OpenMode::Shared);
        SetViewerOptions();
        DisplayCount();
    });
}

void TMain::DoFind()
{
    guarded([this] {
        if (m_locate && m_locate->Execute(this))
            selectTableRecord();
    });
}

void TMain::DoFindNext()
{
    guarded([this] {
        if (m_locate && m_locate->FindNext(this))
            selectTableRecord();
    });
}
void TMain::DoReports() {}
void TMain::DoViewer()
{
    guarded([this] {
        browse::TViewConfig dialog(m_state, [this] { SetViewerOptions(); }, this);
        dialog.exec();
    });
}

void TMain::DoSortOrder()
{
    guarded([this] {
        browse::TMySortOrder dialog(m_state, [this] { SetViewerOptions(); }, this);
        dialog.exec();
    });
}

void TMain::DoMaintainList(int number)
{
    if (m_editor)
        guarded([this, number] { m_editor->maintainList(number, this); });
}

void TMain::DoButtonBar(int buttonBar)
{
    m_state.settings.buttonBar = buttonBar;
    SetButtonBar();
    appearance::checkOptionMenus(*this, m_state);
}

// Each options command ends by putting the check marks back in line with the state: the menu
// has already moved a mark on its own, also for a choice that was refused or changed nothing.

void TMain::DoScreenSize(int windowSize)
{
    appearance::chooseWindowSize(m_state, windowSize);
    appearance::checkOptionMenus(*this, m_state);
}

void TMain::DoColorConfig(int mode)
{
    if (appearance::openColorConfig(m_state, mode, this))
        SetColors();
    appearance::checkOptionMenus(*this, m_state);
}

void TMain::DoCurrencyFormat(int format)
{
    appearance::chooseCurrencyFormat(m_state, format);
    appearance::checkOptionMenus(*this, m_state);
}

void TMain::DoNumericFormat(int format)
{
    appearance::chooseNumericFormat(m_state, format);
    appearance::checkOptionMenus(*this, m_state);
}

void TMain::DoDateFormat(int number)
{
    if (appearance::chooseDateFormat(m_state, number)) {
        setTextFormat();
        // Refreshing the table makes the grid read its rows again, dates in the new format.
        guarded([this] {
            if (m_state.table.isOpen())
                m_state.table.refresh();
        });
    }
    appearance::checkOptionMenus(*this, m_state);
}

void TMain::DoInterfaceFont(appearance::InterfaceFont which)
{
    if (appearance::chooseInterfaceFont(m_state, which, this))
        fitLabels();
    appearance::checkOptionMenus(*this, m_state);
}

void TMain::DoSearchReplace()
{
    guarded([this] {
        browse::TSearchAndReplace dialog(m_state, searchHooks(), this);
        dialog.exec();
        DisplayCount();
    });
}

void TMain::MenuRebuildClick()
{
    guarded([this] { m_commands.rebuildIndexes(); });
}

void TMain::MenuPackClick()
{
    guarded([this] { m_commands.pack(); });
}

void TMain::DoHelp()
{
    m_state.platform.helpViewer.showHelpContents(app::inDirectory(m_state.programDirectory, "RELLDG.HLP"));
}

void TMain::DoTips() {}
void TMain::DoAbout() {}

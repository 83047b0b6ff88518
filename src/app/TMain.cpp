#include "app/TMain.h"

#include "app/Conversion.h"
#include "app/MainLayout.h"
#include "app/ProgramOptions.h"
#include "app/ProgramPaths.h"
#include "app/RecentFiles.h"
#include "browse/SortExpression.h"
#include "browse/VideoTableModel.h"
#include "browse/ViewerOptions.h"
#include "db/DatabaseError.h"
#include "platform/ErrorReport.h"
#include "platform/Text.h"
#include "settings/SettingsLocation.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QToolButton>

namespace {

constexpr const char *ProgramCaption = "ReelLedger Rozira 95";

// Commands whose windows are not part of the program yet: their controls stay disabled.
const QSet<QString> &unavailableControls()
{
    static const QSet<QString> names{
        // Records
        "MenuAdd", "MenuEdit", "MenuCopy", "MenuImport", "MenuExport", "AddButton", "EditButton",
        "CopyButton", "AddSpeed", "EditSpeed", "CopySpeed", "ImportSpeed", "ExportSpeed",
        // File
        "MenuBackup", "MenuRestore", "MenuPrint",
        // Navigate
        "MenuSearch", "MenuFind", "MenuFindNext", "MenuReports", "MenuViewer", "SearchButton", "ReportButton",
        "ViewerButton", "SearchSpeed", "LocateSpeed", "LocateNextSpeed", "ReportSpeed", "ViewerSpeed",
        // Options
        "MenuSortOrder", "SpeedSetOrder", "MenuScreenSize", "MenuColor", "ColorSpeed", "MenuMaintain",
        "MenuCurrency", "MenuNumeric", "MenuDateFormat", "MenuLabelFont", "MenuEditFont", "MenuButtonFont",
        // Tools and Help
        "MenuSearchReplace", "MenuTips", "MenuAbout"};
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

// A speed button's picture: the drawn icon when there is one, else its short sign.
QIcon speedIcon(const QString &name, const QString &sign)
{
    const QString drawn = ":/icons/" + name + ".svg";
    if (QFile::exists(drawn))
        return QIcon(drawn);
    QPixmap pixmap(19, 19);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font("Arial");
    font.setPixelSize(sign.size() > 1 ? 9 : 14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 128));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, sign);
    return QIcon(pixmap);
}

} // namespace

TMain::TMain(app::ProgramState &state, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_state(state), m_commands(state, *this)
{
    setWindowTitle("ReelLedger Videos");
    createControls();
    createMenus();
    FormCreate(arguments);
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
        const char *sign;
        int left;
        std::function<void()> command;
    };
    const Speed speeds[] = {
        {"NewSpeed", "New Database", "N", 0, [this] { DoNew(); }},
        {"OpenSpeed", "Open Database", "O", 24, [this] { DoOpen(); }},
        {"AddSpeed", "Add Record", "+", 52, [this] { DoAdd(); }},
        {"EditSpeed", "Edit Record", "E", 76, [this] { DoEdit(); }},
        {"CopySpeed", "Copy Record", "C", 100, [this] { DoCopy(); }},
        {"DeleteSpeed", "Delete Record", "\u2212", 124, [this] { DoDelete(); }},
        {"ImportSpeed", "Import Records", "Imp", 148, [this] { DoImport(); }},
        {"ExportSpeed", "Export Records", "Exp", 172, [this] { DoExport(); }},
        {"SearchSpeed", "Search Records", "S", 200, [this] { DoSearch(); }},
        {"EndSearchSpeed", "End Search", "ES", 224, [this] { DoEndSearch(); }},
        {"LocateSpeed", "Locate Record", "L", 248, [this] { DoFind(); }},
        {"LocateNextSpeed", "Locate Next Record", "LN", 272, [this] { DoFindNext(); }},
        {"ReportSpeed", "Reports", "R", 296, [this] { DoReports(); }},
        {"ViewerSpeed", "Viewer Configuration", "V", 320, [this] { DoViewer(); }},
        {"ColorSpeed", "Color Setup", "Col", 344, [] {}},
        {"SpeedSetOrder", "Set Sorting Order", "SO", 368, [this] { DoSortOrder(); }},
        {"HelpSpeed", "Help", "?", 396, [this] { DoHelp(); }},
    };
    for (const Speed &s : speeds) {
        auto *button = new QToolButton(m_speedPanel);
        button->setObjectName(s.name);
        button->setToolTip(s.hint);
        button->setIcon(speedIcon(s.name, QString::fromUtf8(s.sign)));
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

    m_grid = new QTableView(m_client);
    m_grid->setObjectName("ViewerGrid");
    m_model = new browse::VideoTableModel(m_state.table, m_state.settings, this);
    m_grid->setModel(m_model);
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

    // As designed: the lettered buttons; SetButtonBar lays out the bar the settings ask for.
    m_client->resize(631, 418);
    applyLayout(*app::mainLayout(2, 631, 418));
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
    addItem(screenSize, "N640x480", "640 x 480", shift(Qt::Key_F1), {});
    addItem(screenSize, "N800x600", "800 x 600", shift(Qt::Key_F2), {});
    addItem(screenSize, "N1024x768", "1024 x 768", shift(Qt::Key_F3), {});
    addItem(screenSize, "N1280x1024", "1280 x 1024", shift(Qt::Key_F4), {});
    QMenu *access = submenu(options, "MenuAccess", "&Screen Access");
    addItem(access, "MenuSpeed", "&Speed Buttons", ctrl(Qt::Key_F1), [this] { DoButtonBar(1); });
    addItem(access, "MenuButtons", "&Lettered Buttons", ctrl(Qt::Key_F2), [this] { DoButtonBar(2); });
    addItem(access, "MenuNoButtons", "&None", ctrl(Qt::Key_F3), [this] { DoButtonBar(3); });
    QMenu *color = submenu(options, "MenuColor", "&Color");
    addItem(color, "MenuMainColor", "&Main Window Color", ctrl(Qt::Key_F4), {});
    addItem(color, "MenuEditColor", "&Edit Window Color", ctrl(Qt::Key_F5), {});
    addItem(color, "MenuSearchColor", "&Search Window Color", ctrl(Qt::Key_F6), {});
    addItem(color, "MenuReportColor", "&Report Window Color", ctrl(Qt::Key_F7), {});
    addItem(color, "MenuConfigColor", "&Configure Window Color", ctrl(Qt::Key_F8), {});
    color->addSeparator();
    addItem(color, "MenuAllColor", "&ALL Windows Color", ctrl(Qt::Key_F9), {});
    QMenu *maintain = submenu(options, "MenuMaintain", "List &Maintenance");
    const std::pair<const char *, const char *> lists[] = {
        {"MenuMaintainStars", "&Stars"},
        {"MenuMaintainProducer", "&Producer"},
        {"MenuMaintainDirector", "&Director"},
        {"MenuMaintainReleasedBy", "&Released By"},
        {"MenuMaintainRating", "Ra&ting"},
        {"MenuMaintainCategory", "Cate&gory"},
        {"MenuMaintainPersRating", "Perso&nal Rating"},
        {"MenuMaintainPicture", "P&icture"},
        {"MenuMaintainSound", "So&und"},
        {"MenuMaintainFormat", "&Format"},
        {"MenuMaintainRecSpeed", "R&ecord Speed"},
        {"MenuMaintainContent", "&Content"},
        {"MenuMaintainLaser", "&Laser Format"},
        {"MenuMaintainOscars", "&Oscars"},
        {"MenuMaintainCheckOut", "Chec&k Out Person"},
        {"MenuMaintainWherePurch", "&Where Purchased"},
        {"MenuMaintainMisc", "&Miscellaneous"},
    };
    for (const auto &[name, caption] : lists)
        addItem(maintain, name, caption, {}, {});
    QMenu *currency = submenu(options, "MenuCurrency", "Report C&urrency Format");
    addItem(currency, "MenuCurrencyUS", "&U.S. Dollars", {}, {});
    addItem(currency, "MenuCurrencyWin", "&Windows Setting", {}, {});
    QMenu *numeric = submenu(options, "MenuNumeric", "&Report Numeric Format");
    addItem(numeric, "MenuNumericUS", "&U.S. Format", {}, {});
    addItem(numeric, "MenuNumericWin", "&Windows Setting", {}, {});
    QMenu *dateFormat = submenu(options, "MenuDateFormat", "&Date Format");
    for (const app::DateFormatChoice &c : app::dateFormatChoices())
        addItem(dateFormat, c.itemName, c.caption, {}, {});
    addItem(options, "MenuLabelFont", "&Label Font", shift(Qt::Key_F8), {});
    addItem(options, "MenuEditFont", "&Edit Font", shift(Qt::Key_F9), {});
    addItem(options, "MenuButtonFont", "&Button Font", shift(Qt::Key_F10), {});
    for (const char *checkable :
         {"N640x480", "N800x600", "N1024x768", "N1280x1024", "MenuSpeed", "MenuButtons", "MenuNoButtons",
          "MenuCurrencyUS", "MenuCurrencyWin", "MenuNumericUS", "MenuNumericWin"})
        action(checkable)->setCheckable(true);
    for (const app::DateFormatChoice &c : app::dateFormatChoices())
        action(c.itemName)->setCheckable(true);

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
    m_viewerLabel->move(app::centredLeft(m_client->width(), m_viewerLabel->width()), m_viewerLabel->y());
    createFonts();
    ensureReportDefinitions();
    m_state.settings = settings::Settings::load(settings::settingsFilePath(), m_state.startDirectory);
    const settings::Bounds &bounds = m_state.settings.mainWindow;
    move(bounds.left, bounds.top);
    resize(bounds.width, bounds.height);
    m_state.sortExpression = browse::BuildSortString(m_state.settings.sortOrder);
    applyDateFormat();
    checkFormatItems();

    if (!m_commands.openLastDatabase())
        return;

    SetButtonBar();
    const platform::ScreenSize screen = m_state.platform.screen.screenSize();
    m_state.screenWidth = screen.width;
    m_state.screenHeight = screen.height;
    applyWindowSize();
    m_state.regional = m_state.platform.regional.regionalSettings();
    m_state.textFormat.decimalSeparator = m_state.regional.decimalSeparator;
    for (db::Table *t : {&m_state.table, &m_state.checkTable, &m_state.createTable})
        t->setTextFormat(m_state.textFormat);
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

void TMain::applyDateFormat()
{
    const auto format = app::dateFormatFor(m_state.settings.dateFormat);
    for (const app::DateFormatChoice &c : app::dateFormatChoices())
        action(c.itemName)->setChecked(c.number == m_state.settings.dateFormat);
    if (format)
        m_state.textFormat.date = *format;
    for (db::Table *t : {&m_state.table, &m_state.checkTable, &m_state.createTable})
        t->setTextFormat(m_state.textFormat);
}

void TMain::checkFormatItems()
{
    const settings::Settings &s = m_state.settings;
    action("MenuCurrencyUS")->setChecked(s.currencyFormat == 1);
    action("MenuCurrencyWin")->setChecked(s.currencyFormat == 2);
    action("MenuNumericUS")->setChecked(s.numericFormat == 1);
    action("MenuNumericWin")->setChecked(s.numericFormat == 2);
}

void TMain::applyWindowSize()
{
    const app::WindowSizeChoice choice =
        app::windowSizeFactor(m_state.settings.windowSize, {m_state.screenWidth, m_state.screenHeight});
    m_state.sizeFactor = choice.factor;
    action("N640x480")->setChecked(choice.size == 640);
    action("N800x600")->setChecked(choice.size == 800);
    action("N1024x768")->setChecked(choice.size == 1024);
    action("N1280x1024")->setChecked(choice.size == 1280);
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
void TMain::createLocateComponent() {}
void TMain::applyInterfaceFonts() {}
void TMain::setColors() {}
void TMain::fillGridBoxes() {}
void TMain::showTipOfTheDay() {}
void TMain::runRecordEditor(app::EditorMode mode)
{
    m_state.editorMode = mode;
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
    setColors();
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
    const int cw = m_client->width();
    const int ch = m_client->height();
    if (const auto layout = app::mainLayout(m_state.settings.buttonBar, cw, ch)) {
        m_viewerBevel->setGeometry(layout->viewerBevel.left, layout->viewerBevel.top, cw - 6,
                                   layout->viewerBevel.height);
        m_viewerLabel->move(m_viewerLabel->x(), layout->viewerLabelTop);
        m_grid->setGeometry(layout->viewerGrid.left, layout->viewerGrid.top, cw - 14,
                            layout->viewerGrid.height);
        if (m_state.settings.buttonBar != 2)
            m_navigator->setGeometryFor(layout->navigator.left, layout->navigator.top,
                                        layout->navigator.width);
    } else {
        m_viewerBevel->resize(cw - 6, m_viewerBevel->height());
        m_grid->resize(cw - 14, m_grid->height());
    }
    m_speedPanel->setGeometry(0, 0, cw, 31);
    m_viewerLabel->move(app::centredLeft(cw, m_viewerLabel->width()), m_viewerLabel->y());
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
    const int bar = m_state.settings.buttonBar;
    action("MenuSpeed")->setChecked(bar == 1);
    action("MenuButtons")->setChecked(bar == 2);
    action("MenuNoButtons")->setChecked(bar == 3);
    // Any other value keeps the layout the window was made with.
    if (const auto layout = app::mainLayout(bar, m_client->width(), m_client->height()))
        applyLayout(*layout);
}

void TMain::applyLayout(const app::MainLayout &layout)
{
    for (auto it = m_lettered.begin(); it != m_lettered.end(); ++it) {
        QPushButton *button = it.value();
        button->setVisible(layout.letteredButtons);
        bool enabled = layout.letteredButtons && isAvailable(it.key());
        if (it.key() == "EndSearchButton")
            enabled = enabled && m_state.searchOn;
        if (m_state.browseOnly && browseOnlyDisabled().contains(it.key()))
            enabled = false;
        button->setEnabled(enabled);
    }
    for (QFrame *bevel : m_bevels)
        bevel->setVisible(layout.letteredButtons);
    m_speedPanel->setVisible(layout.speedPanel);
    m_speedPanel->setEnabled(layout.speedPanel);
    m_navigatorLabel->setVisible(layout.navigatorLabel);
    m_navigator->setGeometryFor(layout.navigator.left, layout.navigator.top, layout.navigator.width);
    m_searchOnLabel->move(90, layout.searchOnTop);
    m_searchOnLabel->adjustSize();
    m_countLabel->move(12, layout.countTop);
    m_count2Label->move(12, layout.count2Top);
    m_viewerBevel->setGeometry(layout.viewerBevel.left, layout.viewerBevel.top, layout.viewerBevel.width,
                               layout.viewerBevel.height);
    m_viewerLabel->move(m_viewerLabel->x(), layout.viewerLabelTop);
    m_grid->setGeometry(layout.viewerGrid.left, layout.viewerGrid.top, layout.viewerGrid.width,
                        layout.viewerGrid.height);
    for (QWidget *onTop : {static_cast<QWidget *>(m_countLabel), static_cast<QWidget *>(m_count2Label),
                           static_cast<QWidget *>(m_searchOnLabel), static_cast<QWidget *>(m_viewerLabel),
                           static_cast<QWidget *>(m_grid), static_cast<QWidget *>(m_navigator)})
        onTop->raise();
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
    header->setVisible(options.showTitles);
    m_grid->verticalHeader()->setVisible(options.rowIndicator);
    m_grid->setShowGrid(options.columnLines || options.rowLines);
    m_grid->setSelectionBehavior(options.editing ? QAbstractItemView::SelectItems
                                                 : QAbstractItemView::SelectRows);
    // Editing in place comes with the grid's in-place editors.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (options.titleAlignment) {
        const Qt::Alignment align = *options.titleAlignment == browse::TitleAlignment::Left ? Qt::AlignLeft
                                    : *options.titleAlignment == browse::TitleAlignment::Right
                                        ? Qt::AlignRight
                                        : Qt::AlignHCenter;
        header->setDefaultAlignment(align | Qt::AlignVCenter);
    }
    m_grid->setFont(fontOf(options.font, font()));
    header->setFont(fontOf(options.titleFont, font()));
    QPalette cells = m_grid->palette();
    cells.setColor(QPalette::Base, windowsColor(options.cellColor));
    cells.setColor(QPalette::Text, windowsColor(options.font.color));
    m_grid->setPalette(cells);
    QPalette titles = header->palette();
    titles.setColor(QPalette::Button, windowsColor(options.titleColor));
    titles.setColor(QPalette::Window, windowsColor(options.titleColor));
    titles.setColor(QPalette::ButtonText, windowsColor(options.titleFont.color));
    header->setPalette(titles);
    m_grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(m_grid->font()).height() + 6);

    m_model->reload();
    m_model->refreshHeaders();
    for (int column = 0; column < db::FieldCount; ++column)
        m_grid->setColumnHidden(column, true);
    const int charWidth = QFontMetrics(m_grid->font()).averageCharWidth();
    int visual = 0;
    for (const browse::ViewerColumn &column : options.columns) {
        const int logical = column.field - 1;
        m_grid->setColumnHidden(logical, false);
        header->moveSection(header->visualIndex(logical), visual++);
        m_grid->setColumnWidth(logical, column.width * charWidth + 8);
    }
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
void TMain::DoSearch() {}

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

void TMain::DoFind() {}
void TMain::DoFindNext() {}
void TMain::DoReports() {}
void TMain::DoViewer() {}
void TMain::DoSortOrder() {}

void TMain::DoButtonBar(int buttonBar)
{
    m_state.settings.buttonBar = buttonBar;
    SetButtonBar();
}

void TMain::DoSearchReplace() {}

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

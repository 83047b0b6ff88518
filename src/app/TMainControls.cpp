// The main window's controls: speed buttons, lettered buttons and menus, each built from a
// table of name, caption or hint, shortcut and command. Which of them are enabled is decided
// in CommandAvailability.
#include "app/TMain.h"

#include "app/CommandAvailability.h"
#include "db/PickListTable.h"
#include "platform/Text.h"
#include "settings/ButtonBarLayout.h"
#include "settings/ColorSchemes.h"
#include "settings/DateFormats.h"
#include "settings/ui/MainWindowLayout.h"
#include "settings/ui/SpeedIcons.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <string_view>

// Converts the object name and asks app::isAvailable. Speed buttons, lettered buttons, menu items
// and submenus are judged by the name they are registered under, so renaming one in a table
// changes whether it is enabled.
bool TMain::isAvailable(const QString &controlName)
{
    return app::isAvailable(controlName.toStdString());
}

// ---- buttons ----------------------------------------------------------------------------

QPushButton *TMain::letteredButton(const char *name, const QString &caption, std::function<void()> command)
{
    // Parented to the client area, so the button is placed in client coordinates and deleted with
    // the window.
    auto *button = new QPushButton(caption, m_client);
    button->setObjectName(name);
    // Tab focus only: clicking the button does not take keyboard focus away from the grid.
    button->setFocusPolicy(Qt::TabFocus);
    // command is captured by value, so the Lettered table it came from may end with
    // createControls.
    connect(button, &QPushButton::clicked, this, [command] { command(); });
    // Registered by object name. EnableEndSearch, DisableEndSearch, disableUnavailableButtons and
    // enterBrowseOnlyMode find buttons through this hash.
    m_lettered.insert(name, button);
    return button;
}

// Lays everything out at the design size of 631 by 418 for the lettered bar. The settings are not
// loaded yet, so the bar the user chose is applied later by SetButtonBar.
void TMain::createControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName("MainClient");
    setCentralWidget(m_client);
    // Lets eventFilter see each Resize of the client and call FormResize.
    m_client->installEventFilter(this);

    // The frame around the grid comes first so that everything else lies on top of it.
    m_viewerBevel = new QFrame(m_client);
    m_viewerBevel->setObjectName("ViewerBevel");
    m_viewerBevel->setFrameStyle(QFrame::Box | QFrame::Sunken);

    // FormResize stretches this panel to the client's full width at 31 pixels high.
    m_speedPanel = new QWidget(m_client);
    m_speedPanel->setObjectName("SpeedPanel");
    // The panel paints its own background, which SetColors keeps in the system palette.
    m_speedPanel->setAutoFillBackground(true);
    struct Speed {
        const char *name;
        const char *hint;
        int left;
        std::function<void()> command;
    };
    // Lefts step by 24 inside a group and by 28 at a group break (24→52, 172→200, 368→396),
    // leaving a small gap between groups.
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
        // A speed button's availability is checked once, here. Lettered buttons are rechecked by
        // disableUnavailableButtons after each bar change.
        button->setEnabled(isAvailable(s.name));
        // s refers into the local table, which ends with this function, so the connection needs
        // its own copy.
        auto command = s.command;
        connect(button, &QToolButton::clicked, this, [command] { command(); });
        m_speed.insert(s.name, button);
    }

    // Four sunken boxes named Bevel1 to Bevel4 (i + 1 starts the numbering at 1).
    for (size_t i = 0; i < m_bevels.size(); ++i) {
        m_bevels[i] = new QFrame(m_client);
        m_bevels[i]->setObjectName(QString("Bevel%1").arg(i + 1));
        m_bevels[i]->setFrameStyle(QFrame::Box | QFrame::Sunken);
    }
    // The first box, 143 wide, spans the two columns at lefts 9 and 78. Each 74-wide box holds one
    // 64-wide column (156, 234 or 312), with rows at tops 12 and 45 inside the box's 78-pixel
    // height.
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
    // Ampersands mark the Alt mnemonics; the ten letters A, E, C, D, S, N, R, V, L and X are all
    // distinct.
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
    // Each lettered button is 64 by 25 at the position the lettered bar designs for it.
    for (const Lettered &l : lettered)
        letteredButton(l.name, l.caption, l.command)->setGeometry(l.left, l.top, 64, 25);

    m_navigatorLabel = new QLabel("Navigation Controls", m_client);
    m_navigatorLabel->setObjectName("NavigatorLabel");
    m_navigatorLabel->move(400, 20);
    m_navigatorLabel->adjustSize();
    // The navigator keeps the 241 by 25 size its constructor gives it. fitNavigator narrows it
    // only when it sits at left 424.
    m_navigator = new app::RecordNavigator(m_client);
    // Navigator presses run inside guarded like the other commands, so an error raised while
    // acting on a record is handed to runReportingErrors instead of leaving the slot.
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
    // Bold is set before the title is enlarged, so the 1.3 scale keeps the bold face; a 9-point
    // font becomes 11.7 points.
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
    // Only the fixed-text labels are fitted here; DisplayCount fits the count label each time it
    // writes a new number.
    m_count2Label->adjustSize();
    m_searchOnLabel->move(90, 96);
    m_searchOnLabel->adjustSize();

    // Must come before the grid is moved below.
    createGrid();

    // As designed: the lettered buttons; SetButtonBar lays out the bar the settings ask for.
    m_client->resize(631, 418);
    // The bevel and the grid get their designed top-left positions first. The lettered layout and
    // formResize then place the controls at the 631 by 418 size.
    m_viewerBevel->move(3, 86);
    m_grid->move(7, 122);
    appearance::applyPlacements(
        *m_client, settings::buttonBarLayout(settings::LetteredButtonBar, {631, 418}, false, false));
    appearance::formResize(*m_client, settings::LetteredButtonBar, m_client->size());
    // letteredButton creates every button enabled; this is where the unavailable ones are turned
    // off.
    disableUnavailableButtons();
}

// Lettered buttons of commands not in the program yet stay disabled whatever the bar.
void TMain::disableUnavailableButtons()
{
    // Only disables and never enables, so a button turned off elsewhere (browse-only mode,
    // DisableEndSearch) stays off when SetButtonBar calls this again.
    for (auto it = m_lettered.begin(); it != m_lettered.end(); ++it)
        if (!isAvailable(it.key()))
            it.value()->setEnabled(false);
}

// ---- menus ------------------------------------------------------------------------------

QAction *TMain::addItem(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut,
                        std::function<void()> command)
{
    // addAction makes the menu the owner of the new action.
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    // Availability is set once at creation; browse-only mode and DisableEndSearch may disable the
    // item later.
    item->setEnabled(isAvailable(name));
    // An empty command would leave the item unconnected; every item built in createMenus passes
    // one.
    if (command)
        connect(item, &QAction::triggered, this, [this, command] {
            // Only menu items and their shortcuts finish the grid edit first; speed and lettered
            // buttons call their command directly.
            finishGridEdit();
            command();
        });
    // A second insert under the same name would replace the earlier entry, leaving action() unable
    // to reach the first item.
    m_actions.insert(name, item);
    return item;
}

namespace {

// One menu item: its object name, caption, shortcut and command.
struct MenuItem {
    const char *name;
    QString caption;
    QKeySequence shortcut;
    std::function<void()> command;
};

// Shortcut helpers: ctrl(Qt::Key_O) gives Ctrl+O and shift(Qt::Key_F1) gives Shift+F1.
QKeySequence ctrl(int key)
{
    return QKeySequence(Qt::CTRL | key);
}

QKeySequence shift(int key)
{
    return QKeySequence(Qt::SHIFT | key);
}

} // namespace

void TMain::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName("MainMenu1");
    // Unlike top-level menus, submenus are checked for availability. Their menu action carries the
    // same object name, so a whole submenu can be disabled by that one name, as
    // enterBrowseOnlyMode does.
    auto submenu = [this](QMenu *parent, const char *name, const QString &caption) {
        QMenu *menu = parent->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        menu->menuAction()->setEnabled(isAvailable(name));
        m_menus.insert(name, menu);
        return menu;
    };
    // Top-level menus start enabled but are still registered, so browse-only mode can disable them
    // by name.
    auto topMenu = [&](const char *name, const QString &caption) {
        QMenu *menu = bar->addMenu(caption);
        menu->setObjectName(name);
        m_menus.insert(name, menu);
        return menu;
    };
    auto addItems = [this](QMenu *menu, std::initializer_list<MenuItem> items) {
        for (const MenuItem &item : items)
            addItem(menu, item.name, item.caption, item.shortcut, item.command);
    };

    QMenu *file = topMenu("FileMenu", "&File");
    // Ctrl+X here, and Ctrl+C and Ctrl+V further down, run program commands rather than clipboard
    // actions.
    addItems(file, {
                       {"MenuNew", "&New Database", ctrl(Qt::Key_W), [this] { DoNew(); }},
                       {"MenuOpen", "&Open Database", ctrl(Qt::Key_O), [this] { DoOpen(); }},
                       {"MenuBackup", "&Back Up Data", ctrl(Qt::Key_B), [this] { DoBackup(); }},
                       {"MenuRestore", "&Restore Data", ctrl(Qt::Key_Y), [this] { DoRestore(); }},
                       {"MenuPrint", "&Print", ctrl(Qt::Key_P), [this] { DoReports(); }},
                       {"MenuPrinterSetup", "Printer &Setup", ctrl(Qt::Key_U), [this] { DoPrinterSetup(); }},
                       {"MenuExit", "E&xit", ctrl(Qt::Key_X), [this] { DoExit(); }},
                   });
    // The separator and the five recent-file items follow Exit. SetMenuLastFiles hides all of them
    // when every entry is empty; otherwise it shows only the filled entries.
    m_exitSeparator = file->addSeparator();
    m_exitSeparator->setObjectName("MenuExitSep");
    for (int k = 1; k <= 5; ++k) {
        const QByteArray name = "MenuLastFile" + QByteArray::number(k);
        // Each item starts with the caption "&1" to "&5" and no shortcut until SetMenuLastFiles
        // adds the path. k is captured by value so each item opens its own entry.
        m_lastFileItems[static_cast<size_t>(k - 1)] =
            addItem(file, name.constData(), QString("&%1").arg(k), {}, [this, k] { OpenSaveFile(k); });
    }

    addItems(topMenu("RecordsMenu", "&Records"),
             {
                 {"MenuAdd", "&Add", ctrl(Qt::Key_A), [this] { DoAdd(); }},
                 {"MenuEdit", "&Edit", ctrl(Qt::Key_E), [this] { DoEdit(); }},
                 {"MenuCopy", "&Copy", ctrl(Qt::Key_C), [this] { DoCopy(); }},
                 {"MenuDelete", "&Delete", ctrl(Qt::Key_D), [this] { DoDelete(); }},
                 {"MenuImport", "&Import", ctrl(Qt::Key_M), [this] { DoImport(); }},
                 {"MenuExport", "E&xport", ctrl(Qt::Key_T), [this] { DoExport(); }},
             });

    addItems(topMenu("NavigateMenu", "Navi&gate"),
             {
                 {"MenuSearch", "&Search (Query)", ctrl(Qt::Key_S), [this] { DoSearch(); }},
                 {"MenuEndSearch", "&End Search", ctrl(Qt::Key_I), [this] { DoEndSearch(); }},
                 {"MenuFind", "&Locate", ctrl(Qt::Key_L), [this] { DoFind(); }},
                 {"MenuFindNext", "Locate &Next", ctrl(Qt::Key_N), [this] { DoFindNext(); }},
                 {"MenuReports", "&Reports", ctrl(Qt::Key_R), [this] { DoReports(); }},
                 {"MenuViewer", "&Viewer", ctrl(Qt::Key_V), [this] { DoViewer(); }},
             });

    QMenu *options = topMenu("OptionsMenu", "&Options");
    addItems(options, {{"MenuSortOrder", "Sort &Order", ctrl(Qt::Key_Q), [this] { DoSortOrder(); }}});
    // DoScreenSize receives the width in pixels rather than the item's position.
    addItems(submenu(options, "MenuScreenSize", "Screen Si&ze"),
             {
                 {"N640x480", "640 x 480", shift(Qt::Key_F1), [this] { DoScreenSize(640); }},
                 {"N800x600", "800 x 600", shift(Qt::Key_F2), [this] { DoScreenSize(800); }},
                 {"N1024x768", "1024 x 768", shift(Qt::Key_F3), [this] { DoScreenSize(1024); }},
                 {"N1280x1024", "1280 x 1024", shift(Qt::Key_F4), [this] { DoScreenSize(1280); }},
             });
    // Button bar codes passed on: 1 speed, 2 lettered, 3 none.
    addItems(submenu(options, "MenuAccess", "&Screen Access"),
             {
                 {"MenuSpeed", "&Speed Buttons", ctrl(Qt::Key_F1), [this] { DoButtonBar(1); }},
                 {"MenuButtons", "&Lettered Buttons", ctrl(Qt::Key_F2), [this] { DoButtonBar(2); }},
                 {"MenuNoButtons", "&None", ctrl(Qt::Key_F3), [this] { DoButtonBar(3); }},
             });
    QMenu *color = submenu(options, "MenuColor", "&Color");
    // Modes 1 to 5 pick a single window. The item after the separator passes
    // settings::AllWindowsMode, the same value the ColorSpeed button uses.
    addItems(
        color,
        {
            {"MenuMainColor", "&Main Window Color", ctrl(Qt::Key_F4), [this] { DoColorConfig(1); }},
            {"MenuEditColor", "&Edit Window Color", ctrl(Qt::Key_F5), [this] { DoColorConfig(2); }},
            {"MenuSearchColor", "&Search Window Color", ctrl(Qt::Key_F6), [this] { DoColorConfig(3); }},
            {"MenuReportColor", "&Report Window Color", ctrl(Qt::Key_F7), [this] { DoColorConfig(4); }},
            {"MenuConfigColor", "&Configure Window Color", ctrl(Qt::Key_F8), [this] { DoColorConfig(5); }},
        });
    color->addSeparator();
    addItems(color, {{"MenuAllColor", "&ALL Windows Color", ctrl(Qt::Key_F9),
                      [this] { DoColorConfig(settings::AllWindowsMode); }}});
    QMenu *maintain = submenu(options, "MenuMaintain", "List &Maintenance");
    // One item per pick list, numbered 1 to db::PickListCount. The temporary std::string only has
    // to outlive the call, because addItem copies the name into the action and the hash.
    for (int n = 1; n <= db::PickListCount; ++n) {
        const db::PickListInfo *list = db::maintenanceList(n);
        addItem(maintain, std::string(list->menuItem).c_str(), platform::toQString(list->menuCaption), {},
                [this, n] { DoMaintainList(n); });
    }
    addItems(submenu(options, "MenuCurrency", "Report C&urrency Format"),
             {
                 {"MenuCurrencyUS", "&U.S. Dollars", {}, [this] { DoCurrencyFormat(settings::UsFormat); }},
                 {"MenuCurrencyWin",
                  "&Windows Setting",
                  {},
                  [this] { DoCurrencyFormat(settings::WindowsFormat); }},
             });
    addItems(
        submenu(options, "MenuNumeric", "&Report Numeric Format"),
        {
            {"MenuNumericUS", "&U.S. Format", {}, [this] { DoNumericFormat(settings::UsFormat); }},
            {"MenuNumericWin", "&Windows Setting", {}, [this] { DoNumericFormat(settings::WindowsFormat); }},
        });
    QMenu *dateFormat = submenu(options, "MenuDateFormat", "&Date Format");
    for (const settings::DateFormatItem &d : settings::dateFormatItems()) {
        const int number = d.number;
        // The name and caption are string views, so they are copied with explicit lengths. The
        // QByteArray supplies the terminated string that constData hands to addItem.
        const QByteArray name(d.menuName.data(), qsizetype(d.menuName.size()));
        QAction *item = addItem(dateFormat, name.constData(),
                                QString::fromLatin1(d.caption.data(), qsizetype(d.caption.size())), {},
                                [this, number] { DoDateFormat(number); });
        // Each date format item is made checkable as it is created.
        item->setCheckable(true);
    }
    using Font = appearance::InterfaceFont;
    addItems(
        options,
        {
            {"MenuLabelFont", "&Label Font", shift(Qt::Key_F8), [this] { DoInterfaceFont(Font::Label); }},
            {"MenuEditFont", "&Edit Font", shift(Qt::Key_F9), [this] { DoInterfaceFont(Font::Edit); }},
            {"MenuButtonFont", "&Button Font", shift(Qt::Key_F10), [this] { DoInterfaceFont(Font::Button); }},
        });
    // These items become checkable only after all of them exist, because action() finds them by
    // name. Every name here must match one registered above.
    for (const char *checkable :
         {"N640x480", "N800x600", "N1024x768", "N1280x1024", "MenuSpeed", "MenuButtons", "MenuNoButtons",
          "MenuCurrencyUS", "MenuCurrencyWin", "MenuNumericUS", "MenuNumericWin"})
        action(checkable)->setCheckable(true);

    // Rebuild Indexes and Pack Database have no shortcut.
    addItems(topMenu("ToolsMenu", "&Tools"),
             {
                 {"MenuSearchReplace", "&Search and Replace", ctrl(Qt::Key_F), [this] { DoSearchReplace(); }},
                 {"MenuRebuild", "&Rebuild Indexes", {}, [this] { MenuRebuildClick(); }},
                 {"MenuPack", "&Pack Database", {}, [this] { MenuPackClick(); }},
             });

    addItems(topMenu("HelpMenu", "&Help"),
             {
                 {"MenuContents", "&Contents", ctrl(Qt::Key_H), [this] { DoHelp(); }},
                 {"MenuTips", "&Review \"Tips of the Day\"", {}, [this] { DoTips(); }},
                 {"MenuAbout", "&About", {}, [this] { DoAbout(); }},
             });
}

// ---- browse-only mode -------------------------------------------------------------------

void TMain::enterBrowseOnlyMode()
{
    // Read again by FormClose, which writes back the field-editing value saved below.
    m_state.browseOnly = true;
    // Each name is tried in all four registries, since it may name a menu item, a submenu, a speed
    // button or a lettered button. A name found in none is skipped.
    for (std::string_view control : app::browseOnlyDisabledControls()) {
        // The view is converted with its length because it need not be null-terminated.
        const QString name = QString::fromLatin1(control.data(), qsizetype(control.size()));
        if (QAction *item = m_actions.value(name))
            item->setEnabled(false);
        if (QMenu *menu = m_menus.value(name))
            menu->menuAction()->setEnabled(false);
        if (QToolButton *speed = m_speed.value(name))
            speed->setEnabled(false);
        if (QPushButton *button = m_lettered.value(name))
            button->setEnabled(false);
    }
    // Hides Insert to Refresh and lets the four movement buttons share the whole width.
    m_navigator->setMovementOnly(true);
    // The user's own value is kept so that turning editing off for browsing does not reach the
    // stored settings at exit.
    m_state.savedFieldEditing = m_state.settings.grid.fieldEditing;
    m_state.settings.grid.fieldEditing = false;
    // Lays the bar out again, rechecks the lettered buttons and resizes, so the navigator's new
    // mode takes effect.
    SetButtonBar();
}

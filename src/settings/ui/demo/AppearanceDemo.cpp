// Shows the appearance parts on their own, to look at them:
//   appearance_demo colorconfig [mode]   the colour configuration dialog
//   appearance_demo layout [bar]         a stand-in main window for button bar 1, 2 or 3
//   appearance_demo icons                the speed-button icons, at button size and enlarged
// "wine" anywhere after the first argument paints every window with that combination; "800",
// "1024" or "1280" shows it at that window size.
#include "state/ProgramState.h"
#include "platform/qt/QtPlatform.h"
#include "settings/ColorSchemes.h"
#include "settings/ui/MainWindowLayout.h"
#include "settings/ui/OptionMenus.h"
#include "settings/ui/SpeedIcons.h"
#include "settings/ui/TColorConfig.h"
#include "settings/ui/WindowAppearance.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {

// The controls of the main window, where a lettered-button design would put them.
class Client : public QWidget {
public:
    // The client's controls sit at fixed positions with no layout of their own, so scaling moves
    // and resizes each of them rather than leaving it to a layout; the state is kept so that later
    // resizes can read the chosen button bar.
    Client(app::ProgramState &state, QWidget *parent) : QWidget(parent), m_state(state)
    {
        // Each bevel is a sunken box placed by absolute geometry; the lettered buttons below are
        // put inside them by their coordinates alone, not by parenting.
        auto frame = [this](const char *name, QRect r) {
            auto *f = new QFrame(this);
            f->setObjectName(QString::fromLatin1(name));
            f->setFrameStyle(QFrame::Box | QFrame::Sunken);
            f->setGeometry(r);
        };
        frame("Bevel1", {4, 4, 136, 76});
        frame("Bevel2", {144, 4, 68, 76});
        frame("Bevel3", {216, 4, 68, 76});
        frame("Bevel4", {288, 4, 68, 76});
        frame("ViewerBevel", {3, 86, 634, 300});

        // Each row pairs an object name with the button's text, the ampersand marking its mnemonic
        // letter; row i goes with the corner at[i] below.
        const char *buttons[][2] = {{"AddButton", "&Add"},        {"EditButton", "&Edit"},
                                    {"CopyButton", "&Copy"},      {"DeleteButton", "&Delete"},
                                    {"SearchButton", "&Search"},  {"EndSearchButton", "E&nd Srch"},
                                    {"ReportButton", "&Reports"}, {"ViewerButton", "&Viewer"},
                                    {"HelpButton", "He&lp"},      {"ButtonExit", "E&xit"}};
        // Corners in the same order as the names: two rows per bevel at y 12 and 46, and in the
        // first bevel two columns at x 10 and 74. With the 56-pixel width, 74 + 56 = 130 still
        // falls inside Bevel1, which ends at 4 + 136 = 140.
        const QPoint at[] = {{10, 12},  {74, 12},  {10, 46},  {74, 46},  {150, 12},
                             {150, 46}, {222, 12}, {222, 46}, {294, 12}, {294, 46}};
        // Ten is the length of both arrays, so adding a button means extending both.
        for (int i = 0; i < 10; ++i) {
            auto *b = new QPushButton(QString::fromLatin1(buttons[i][1]), this);
            b->setObjectName(QString::fromLatin1(buttons[i][0]));
            b->setGeometry(at[i].x(), at[i].y(), 56, 25);
        }

        auto *panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("SpeedPanel"));
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        // The width of 2000 lets the bar span any window width the client is given, and the height
        // of 31 holds the 25-pixel buttons placed at y 2.
        panel->setGeometry(0, 0, 2000, 31);
        // One left offset per speed button, mostly 24 apart, with 28-pixel steps (24 to 52, 172 to
        // 200, 368 to 396) leaving gaps between groups; the list of names must have no more
        // entries than this array.
        const int lefts[] = {0, 24, 52, 76, 100, 124, 148, 172, 200, 224, 248, 272, 296, 320, 344, 368, 396};
        for (int i = 0; i < appearance::speedButtonNames().size(); ++i) {
            auto *b = new QToolButton(panel);
            b->setObjectName(appearance::speedButtonNames()[i]);
            // The icon is looked up by the object name just set, so each button's name and picture
            // always match.
            b->setIcon(appearance::speedIcon(b->objectName()));
            b->setIconSize({19, 19});
            b->setAutoRaise(true);
            b->setGeometry(lefts[i] + 2, 2, 25, 25);
        }

        // The navigator keeps absolute geometry inside the client, while its own buttons are
        // placed by a horizontal layout and so are skipped when geometry is scaled.
        auto *navigator = new QWidget(this);
        navigator->setObjectName(QStringLiteral("MyNavigator"));
        navigator->setGeometry(400, 47, 221, 25);
        auto *navigatorLayout = new QHBoxLayout(navigator);
        navigatorLayout->setContentsMargins(0, 0, 0, 0);
        navigatorLayout->setSpacing(0);
        // Each QChar of the string becomes one button's text, so every glyph must be a single
        // UTF-16 unit.
        for (QChar glyph : QStringLiteral("\u00AB\u2039\u203A\u00BB+\u2212\u2713\u2715\u21BB")) {
            auto *b = new QToolButton(navigator);
            b->setText(glyph);
            navigatorLayout->addWidget(b);
        }

        // Returns the label so that callers can go on to set its alignment or visibility.
        auto label = [this](const char *name, const QString &text, QRect r, bool bold) {
            auto *l = new QLabel(text, this);
            l->setObjectName(QString::fromLatin1(name));
            l->setGeometry(r);
            QFont f = l->font();
            f.setBold(bold);
            l->setFont(f);
            return l;
        };
        label("NavigatorLabel", QStringLiteral("Navigation Controls"), {400, 20, 221, 16}, false)
            ->setAlignment(Qt::AlignCenter);
        label("CountLabel", QStringLiteral("1234"), {14, 90, 60, 15}, false);
        label("Count2Label", QStringLiteral("Videos"), {14, 105, 60, 15}, false);
        label("ViewerLabel", QStringLiteral("Video Viewer"), {270, 90, 100, 18}, true)
            ->setAlignment(Qt::AlignCenter);
        // Shown only while state.searchOn is set, which the "search" argument does in layout mode.
        label("SearchOnLabel", QStringLiteral("SEARCH ON"), {160, 96, 80, 15}, true)
            ->setVisible(state.searchOn);

        auto *model = new QStandardItemModel(8, 4, this);
        model->setHorizontalHeaderLabels({"Title", "Star1", "Category", "Year"});
        const char *rows[][4] = {{"Casablanca", "Humphrey Bogart", "Drama", "1942"},
                                 {"Rear Window", "James Stewart", "Mystery", "1954"},
                                 {"Some Like It Hot", "Marilyn Monroe", "Comedy", "1959"},
                                 {"The General", "Buster Keaton", "Comedy", "1926"}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                model->setItem(r, c, new QStandardItem(QString::fromLatin1(rows[r][c])));
        // A table view over a model, so controlKind gives Other: setColors leaves its palette
        // alone and only resets its scroll bars to the system's colours.
        auto *grid = new QTableView(this);
        grid->setObjectName(QStringLiteral("ViewerGrid"));
        grid->setModel(model);
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->setGeometry(7, 122, 626, 250);
    }

protected:
    // The base handler runs first; then every resize lays the controls out again for the button
    // bar in force at that moment.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        appearance::formResize(*this, m_state.settings.buttonBar, size());
    }

private:
    app::ProgramState &m_state;
};

// The window is shown before the button bar is set, so client->size() reflects the size the main
// window's layout has given the central widget; fonts and colours come last and reach every
// control created by then.
QMainWindow *mainWindow(app::ProgramState &state)
{
    auto *window = new QMainWindow;
    window->setObjectName(QStringLiteral("TMain"));
    window->setWindowTitle(QStringLiteral("ReelLedger Rozira 95 (MASTER)"));
    QMenu *options = window->menuBar()->addMenu(QStringLiteral("&Options"));
    QMenu *access = options->addMenu(QStringLiteral("&Screen Access"));
    const char *items[][2] = {
        {"MenuSpeed", "&Speed Buttons"}, {"MenuButtons", "&Lettered Buttons"}, {"MenuNoButtons", "&None"}};
    for (auto &item : items)
        access->addAction(QString::fromLatin1(item[1]))->setObjectName(QString::fromLatin1(item[0]));
    auto *client = new Client(state, window);
    window->setCentralWidget(client);
    window->resize(700, 480);
    window->show();
    appearance::setButtonBar(*window, state, client->size());
    appearance::formResize(*client, state.settings.buttonBar, client->size());
    appearance::applyInterfaceFonts(*window, state.settings);
    // ViewerLabel is named as a heading, so it takes the major title colour while the other labels
    // take the minor one.
    appearance::setColors(*window, state.settings.colors[settings::MainGroup], {"ViewerLabel"});
    return window;
}

// One column per speed button: row 0 a 25 by 25 tool button with a 19-pixel icon, row 1 the same
// icon drawn at 48 by 48.
QWidget *iconSheet()
{
    auto *sheet = new QWidget;
    sheet->setWindowTitle(QStringLiteral("Speed buttons"));
    auto *grid = new QGridLayout(sheet);
    int column = 0;
    for (const QString &name : appearance::speedButtonNames()) {
        auto *small = new QToolButton(sheet);
        small->setIcon(appearance::speedIcon(name));
        small->setIconSize({19, 19});
        small->setFixedSize(25, 25);
        small->setToolTip(name);
        auto *large = new QLabel(sheet);
        large->setPixmap(appearance::speedIcon(name).pixmap(48, 48));
        grid->addWidget(small, 0, column, Qt::AlignCenter);
        grid->addWidget(large, 1, column, Qt::AlignCenter);
        ++column;
    }
    sheet->show();
    return sheet;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const QString what = args.value(1, QStringLiteral("colorconfig"));

    platform::QtPlatform services;
    platform::Platform platform = services.platform();
    app::ProgramState state(platform);
    // Every size word present is applied in turn, so with both "800" and "1280" given, 1280 wins.
    for (const char *size : {"800", "1024", "1280"})
        if (args.contains(QLatin1String(size)))
            state.settings.windowSize = QString::fromLatin1(size).toInt();
    appearance::applyWindowSize(state);

    // Declared after state, so the window is destroyed first while the state it refers to still
    // exists.
    std::unique_ptr<QWidget> window;
    if (args.contains(QStringLiteral("wine")))
        state.settings.colors.fill(settings::presetScheme(settings::colorPresets()[8]));
    if (what == QLatin1String("colorconfig")) {
        // The mode comes from the second argument, 6 when it is absent; a non-numeric argument
        // converts to 0.
        auto *dialog = new TColorConfig(state, args.value(2, QStringLiteral("6")).toInt());
        dialog->show();
        window.reset(dialog);
    } else if (what == QLatin1String("layout")) {
        // Button bar from the second argument, 1 when it is absent.
        state.settings.buttonBar = args.value(2, QStringLiteral("1")).toInt();
        state.searchOn = args.contains(QStringLiteral("search"));
        state.browseOnly = args.contains(QStringLiteral("browse"));
        window.reset(mainWindow(state));
    } else if (what == QLatin1String("icons")) {
        window.reset(iconSheet());
    } else {
        // An unknown mode ends the program with status 2 before any event loop runs.
        return 2;
    }
    return application.exec();
}

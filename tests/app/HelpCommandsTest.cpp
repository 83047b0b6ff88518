/*
 * Checks the Help menu: the tip of the day at start-up and on demand, stepping through every tip,
 * the help contents call and the About box. Modal dialogs are answered by handlers set up before
 * the command that opens them. After start, pending events are run with processEvents, because the
 * start-up tip appears from a timer and not during start itself.
 */
#include "AppTestSupport.h"
#include "ModalDialogs.h"

#include "help/TAboutBox.h"
#include "help/TTipOfDay.h"
#include "help/Tips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <set>

namespace {

using Kind = platform::ScriptedPlatform::Kind;

class HelpCommandsTest : public AppTest {
protected:
    // Only the database is made here; each test calls start itself.
    void SetUp() override { makeVideoDatabase(master(), {"Alpha"}); }

    // Runs the events start-up left, answering the tip of the day if it comes.
    bool tipShownAtStartUp()
    {
        bool shown = false;
        // A zero-delay timer queued behind start-up's events. If a tip is up when it fires, it
        // records the fact and closes the tip, so the event loop does not stay blocked in the
        // modal dialog.
        QTimer::singleShot(0, m_main.get(), [&] {
            // The tip's own timer ran first: by now its dialog is up, if it came at all.
            if (auto *tip = qobject_cast<help::TTipOfDay *>(QApplication::activeModalWidget())) {
                shown = true;
                tip->findChild<QPushButton *>("CloseButton")->click();
            }
        });
        // Two passes: one lets the tip's own timer run, and the next runs the check above.
        QApplication::processEvents();
        QApplication::processEvents();
        return shown;
    }
};

TEST_F(HelpCommandsTest, TipAtStartUpUntilTheUserTurnsItOff)
{
    ASSERT_TRUE(start({}, true).started());
    bool shown = false;
    onNextModal<help::TTipOfDay>(m_main.get(), [&](help::TTipOfDay &tip) {
        shown = true;
        EXPECT_EQ(tip.windowTitle(), "Tip of the Day");
        auto *box = tip.findChild<QCheckBox *>("ShowTips");
        EXPECT_TRUE(box->isChecked());
        // Unchecking the box and then closing is what turns the setting off.
        box->click();
        tip.findChild<QPushButton *>("CloseButton")->click();
    });
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(m_state->settings.showTips);
    m_main->close();
    // Closing the main window writes the settings, and the choice appears there as Show Tips=No.
    EXPECT_NE(readSettings().find("Show Tips=No"), std::string::npos);

    // The next start goes without it; the Help menu still shows it.
    m_main.reset();
    // A fresh window and state read the saved settings, as at the next start of the program.
    m_state = std::make_unique<app::ProgramState>(m_services);
    ASSERT_TRUE(start({}, true).started());
    EXPECT_FALSE(tipShownAtStartUp());
    bool onDemand = false;
    onNextModal<help::TTipOfDay>(m_main.get(), [&](help::TTipOfDay &tip) {
        onDemand = true;
        EXPECT_FALSE(tip.findChild<QCheckBox *>("ShowTips")->isChecked());
        tip.reject(); // closed by Escape: the box still decides
    });
    m_main->findChild<QAction *>("MenuTips")->trigger();
    EXPECT_TRUE(onDemand);
    EXPECT_FALSE(m_state->settings.showTips);
}

TEST_F(HelpCommandsTest, NextTipStepsThroughAllTwentyFourAndBack)
{
    ASSERT_TRUE(start().started());
    onNextModal<help::TTipOfDay>(m_main.get(), [&](help::TTipOfDay &tip) {
        auto *comment = tip.findChild<QLabel *>("TipComment");
        const int first = tip.currentTip();
        const QString firstText = comment->text();
        EXPECT_EQ(firstText.toStdString(), help::tipText(first));
        std::set<int> seen;
        // Twenty-four clicks visit 24 distinct tips and come back to the first, so Next Tip cycles
        // through exactly 24 tips.
        for (int i = 0; i < 24; ++i) {
            seen.insert(tip.currentTip());
            tip.findChild<QPushButton *>("NextTipButton")->click();
            EXPECT_EQ(comment->text().toStdString(), help::tipText(tip.currentTip()));
        }
        EXPECT_EQ(seen.size(), 24u);
        EXPECT_EQ(tip.currentTip(), first);
        EXPECT_EQ(comment->text(), firstText);
        tip.findChild<QPushButton *>("CloseButton")->click();
    });
    m_main->findChild<QAction *>("MenuTips")->trigger();
    // Closed with the box checked: the tips stay on.
    EXPECT_TRUE(m_state->settings.showTips);
}

TEST_F(HelpCommandsTest, ContentsAndAbout)
{
    ASSERT_TRUE(start().started());
    m_scripted.clearCalls();
    m_main->findChild<QAction *>("MenuContents")->trigger();
    const auto contents = m_scripted.callsOf(Kind::HelpContents);
    ASSERT_EQ(contents.size(), 1u);
    // Only the last 10 characters are compared, so the help file is matched by name whatever
    // directory precedes it.
    EXPECT_EQ(contents[0].path.substr(contents[0].path.size() - 10), "RELLDG.HLP");

    EXPECT_TRUE(m_main->findChild<QAction *>("MenuAbout")->isEnabled());
    onNextModal<help::TAboutBox>(m_main.get(), [&](help::TAboutBox &about) {
        EXPECT_EQ(about.findChild<QLabel *>("ProgramName")->text(), "ReelLedger Rozira 95");
        bool databaseShown = false;
        // Some label of the About box must show the open database's full path.
        for (QLabel *label : about.findChildren<QLabel *>())
            databaseShown = databaseShown || label->text().toStdString() == master();
        EXPECT_TRUE(databaseShown);
        about.findChild<QPushButton *>("OKButton")->click();
    });
    m_main->findChild<QAction *>("MenuAbout")->trigger();
}

} // namespace

/*
 * Exercises ScriptedPlatform, whose dialogs answer from queues filled in advance and which records
 * every call with its Kind and request. Answers are taken per kind, in the order they were queued.
 * A call with no answer left gets a fixed fallback result and is also listed as unexpected. The
 * last test runs runReportingErrors on it to see how a thrown error reaches the user as a message
 * box.
 */
#include "platform/scripted/ScriptedPlatform.h"
#include "platform/ErrorReport.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace platform;
using Kind = ScriptedPlatform::Kind;

namespace {

// Builds a Question box with a Warning caption; only the text and the buttons vary.
MessageRequest question(const std::string &text, Button buttons)
{
    MessageRequest r;
    r.text = text;
    r.caption = "Warning";
    r.buttons = buttons;
    r.icon = Icon::Question;
    return r;
}

} // namespace

TEST(ScriptedPlatformTest, RecordsCallsInOrderAndAnswersFromTheQueues)
{
    ScriptedPlatform scripted;
    Platform p = scripted.platform();
    // Messages take No and then Yes in this order, whatever their text; the two file answers serve
    // the open call and then the save call.
    scripted.answerMessage(Button::No);
    scripted.answerMessage(Button::Yes);
    scripted.answerFile("/data/VIDEOS.DBF");
    scripted.answerFile(std::nullopt);
    scripted.answerColor(rgbColor(1, 2, 3));
    const FontDescription bold{"Times New Roman", 14, true, false, false, false, 255};
    scripted.answerFont(bold);
    scripted.answerPrinterSetup(true);
    scripted.setScreenSize({800, 600});
    scripted.setFreeSpace(12345);

    FileDialogRequest open;
    open.title = "Open Database File";
    open.filter = "Database Files (*.DBF)|*.DBF";
    open.defaultExtension = "DBF";

    // The second message call below gets the second queued answer, Yes, even though that box also
    // offers Cancel.
    EXPECT_EQ(p.messages.show(question("Delete it?", Button::Yes | Button::No)), Button::No);
    EXPECT_EQ(p.fileDialogs.openFileName(open), "/data/VIDEOS.DBF");
    EXPECT_EQ(p.messages.show(question("Really?", Button::Yes | Button::No | Button::Cancel)), Button::Yes);
    EXPECT_EQ(p.fileDialogs.saveFileName(open), std::nullopt);
    EXPECT_EQ(p.colorDialog.chooseColor(0x00FF00), rgbColor(1, 2, 3));
    EXPECT_EQ(p.fontDialog.chooseFont(FontRequest{{"Arial", 10}, true, 10, 10}), bold);
    EXPECT_TRUE(p.printerSetup.setupPrinter());
    p.helpViewer.showHelpKeyword("/prog/RELLDG.HLP", "Search Window");
    EXPECT_EQ(p.screen.screenSize(), (ScreenSize{800, 600}));
    EXPECT_EQ(p.diskSpace.freeSpace("/backup"), 12345u);

    const auto &calls = scripted.calls();
    // Help, screen size and free space take no queued answer, but they are still recorded in order
    // between the others.
    const std::vector<Kind> kinds = {Kind::Message,    Kind::OpenFile, Kind::Message,      Kind::SaveFile,
                                     Kind::Color,      Kind::Font,     Kind::PrinterSetup, Kind::HelpKeyword,
                                     Kind::ScreenSize, Kind::FreeSpace};
    ASSERT_EQ(calls.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(calls[i].kind, kinds[i]) << i;
    EXPECT_EQ(calls[0].message.text, "Delete it?");
    EXPECT_EQ(calls[0].message.caption, "Warning");
    EXPECT_EQ(calls[1].file.title, "Open Database File");
    EXPECT_EQ(calls[1].file.filter, "Database Files (*.DBF)|*.DBF");
    EXPECT_EQ(calls[4].color, 0x00FF00);
    EXPECT_EQ(calls[5].font.font.family, "Arial");
    EXPECT_EQ(calls[7].path, "/prog/RELLDG.HLP");
    EXPECT_EQ(calls[7].keyword, "Search Window");
    EXPECT_EQ(calls[9].path, "/backup");
    // Every queued answer was used, and no call went unanswered.
    EXPECT_TRUE(scripted.unexpectedCalls().empty());
    EXPECT_EQ(scripted.pendingAnswers(), 0u);
    EXPECT_EQ(scripted.callsOf(Kind::Message).size(), 2u);
}

TEST(ScriptedPlatformTest, UnscriptedQuestionsGetTheSafeAnswerAndAreMarked)
{
    // Each case expects Cancel when the box offers it, and otherwise No.
    const std::pair<Button, Button> cases[] = {
        {Button::Yes | Button::No | Button::Cancel, Button::Cancel},
        {Button::Yes | Button::No, Button::No},
        {Button::Ok | Button::Cancel, Button::Cancel},
    };
    for (const auto &[buttons, safe] : cases) {
        ScriptedPlatform scripted;
        EXPECT_EQ(scripted.show(question("?", buttons)), safe);
        ASSERT_EQ(scripted.unexpectedCalls().size(), 1u);
        EXPECT_EQ(scripted.unexpectedCalls()[0].message.text, "?");
    }

    ScriptedPlatform scripted;
    // Empty requests are enough here. Without a scripted answer, the file and font dialogs and the
    // colour dialog give no choice and printer setup gives false; each of these counts as
    // unexpected.
    EXPECT_EQ(scripted.openFileName({}), std::nullopt);
    EXPECT_EQ(scripted.saveFileName({}), std::nullopt);
    EXPECT_EQ(scripted.chooseFont({}), std::nullopt);
    EXPECT_EQ(scripted.chooseColor(7), std::nullopt);
    EXPECT_FALSE(scripted.setupPrinter());
    EXPECT_EQ(scripted.unexpectedCalls().size(), 5u);
}

TEST(ScriptedPlatformTest, ScriptMistakesAndSingleButtonBoxes)
{
    ScriptedPlatform scripted;
    // An Ok box has nothing to decide: it takes no answer and is not unexpected.
    scripted.answerMessage(Button::Yes);
    // The queued Yes is left for the next box that actually asks a question.
    EXPECT_EQ(scripted.show(question("Done.", Button::Ok)), Button::Ok);
    EXPECT_TRUE(scripted.unexpectedCalls().empty());
    EXPECT_EQ(scripted.pendingAnswers(), 1u);

    // An answer that is not among the buttons is spent, marked, and the safe answer given.
    EXPECT_EQ(scripted.show(question("Go on?", Button::Ok | Button::Cancel)), Button::Cancel);
    // Yes is not among Ok and Cancel, so it is dropped from the queue and the box gets Cancel.
    EXPECT_EQ(scripted.unexpectedCalls().size(), 1u);
    EXPECT_EQ(scripted.pendingAnswers(), 0u);
}

TEST(ScriptedPlatformTest, DefaultErrorReportShowsTheMessageAndCarriesOn)
{
    ScriptedPlatform scripted;
    // runReportingErrors returns false when the callable throws, after showing the error's text,
    // and true when the callable returns normally.
    EXPECT_FALSE(
        runReportingErrors(scripted, [] { throw std::runtime_error("Table MASTER.DBF is in use."); }));
    EXPECT_TRUE(runReportingErrors(scripted, [] {}));

    // Only the failing run shows anything, so exactly one call is recorded.
    ASSERT_EQ(scripted.calls().size(), 1u);
    const MessageRequest &shown = scripted.calls()[0].message;
    EXPECT_EQ(shown.text, "Table MASTER.DBF is in use.");
    EXPECT_EQ(shown.caption, "Error");
    EXPECT_EQ(shown.buttons, Button::Ok);
    EXPECT_EQ(shown.icon, Icon::Error);
}

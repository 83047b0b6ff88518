#pragma once

#include "platform/Platform.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The platform for tests: every call is recorded in order, and answers come from queues the
// test fills beforehand. A question asked with its queue empty gets the safe answer (Cancel,
// else No; cancel for dialogs) and its record is marked unexpected, so a test can tell.
// Message boxes with a single button need no answer and take none from the queue.
class ScriptedPlatform : public Messages,
                         public FileDialogs,
                         public FontDialog,
                         public ColorDialog,
                         public PrinterSetup,
                         public HelpViewer,
                         public Screen,
                         public DiskSpace,
                         public Regional {
public:
    enum class Kind {
        Message,
        OpenFile,
        SaveFile,
        Font,
        Color,
        PrinterSetup,
        PrintDialog,
        HelpContents,
        HelpKeyword,
        ScreenSize,
        FreeSpace,
        RegionalSettings,
    };

    // One call and its arguments; only the members of its kind are filled.
    struct Call {
        Kind kind = Kind::Message;
        bool unexpected = false; // answered by default: nothing (fitting) was queued
        MessageRequest message;  // Message
        FileDialogRequest file;  // OpenFile, SaveFile
        FontRequest font;        // Font
        Color color = 0;         // Color: the colour the dialog started from
        std::string path;        // HelpContents, HelpKeyword: help file; FreeSpace: folder
        std::string keyword;     // HelpKeyword
    };

    ScriptedPlatform() = default;
    ScriptedPlatform(const ScriptedPlatform &) = delete;
    ScriptedPlatform &operator=(const ScriptedPlatform &) = delete;

    Platform platform();

    // Answers, used in the order queued, one queue per kind of question.
    void answerMessage(Button button) { m_messageAnswers.push_back(button); }
    // A path for the next open or save dialog; nothing to cancel it.
    void answerFile(std::optional<std::string> path) { m_fileAnswers.push_back(std::move(path)); }
    void answerFont(std::optional<FontDescription> font) { m_fontAnswers.push_back(std::move(font)); }
    void answerColor(std::optional<Color> color) { m_colorAnswers.push_back(color); }
    void answerPrinterSetup(bool accepted) { m_printerAnswers.push_back(accepted); }
    void answerPrintDialog(bool accepted) { m_printDialogAnswers.push_back(accepted); }

    // What the non-interactive queries report.
    // The work areas follow the screen size (one area, the whole screen) unless set.
    void setScreenSize(ScreenSize size) { m_screen = size; }
    void setWorkAreas(std::vector<ScreenArea> areas) { m_workAreas = std::move(areas); }
    void setFreeSpace(std::optional<std::uint64_t> bytes) { m_freeSpace = bytes; }
    void setRegionalSettings(const RegionalSettings &settings) { m_regional = settings; }

    const std::vector<Call> &calls() const { return m_calls; }
    std::vector<Call> callsOf(Kind kind) const;
    std::vector<Call> unexpectedCalls() const;
    // Answers queued but not used yet, over all queues.
    size_t pendingAnswers() const;
    void clearCalls() { m_calls.clear(); }

    Button show(const MessageRequest &request) override;
    std::optional<std::string> openFileName(const FileDialogRequest &request) override;
    std::optional<std::string> saveFileName(const FileDialogRequest &request) override;
    std::optional<FontDescription> chooseFont(const FontRequest &request) override;
    std::optional<Color> chooseColor(Color initial) override;
    bool setupPrinter() override;
    bool choosePrinter() override;
    void showHelpContents(const std::string &helpFile) override;
    void showHelpKeyword(const std::string &helpFile, const std::string &keyword) override;
    ScreenSize screenSize() override;
    std::vector<ScreenArea> workAreas() override;
    std::optional<std::uint64_t> freeSpace(const std::string &folder) override;
    RegionalSettings regionalSettings() override;

private:
    Call &record(Kind kind);
    std::optional<std::string> fileAnswer(Kind kind, const FileDialogRequest &request);

    std::vector<Call> m_calls;
    std::deque<Button> m_messageAnswers;
    std::deque<std::optional<std::string>> m_fileAnswers;
    std::deque<std::optional<FontDescription>> m_fontAnswers;
    std::deque<std::optional<Color>> m_colorAnswers;
    std::deque<bool> m_printerAnswers;
    std::deque<bool> m_printDialogAnswers;
    ScreenSize m_screen{1024, 768};
    std::vector<ScreenArea> m_workAreas;
    std::optional<std::uint64_t> m_freeSpace = std::uint64_t(1) << 40;
    RegionalSettings m_regional;
};

} // namespace platform

/*
 * Implements every platform service for tests from one object: each call appends a Call record,
 * and interactive questions take their answers from per-kind queues filled beforehand. When a
 * queue is empty, or a message answer is not among the box's buttons, the call returns a cautious
 * default and marks its record unexpected. Queries without a dialog return values set on the
 * object; workAreas is the only service not recorded.
 */
#include "platform/scripted/ScriptedPlatform.h"

namespace platform {

namespace {

// Pops the front of a queue, or gives nothing when it is empty, so callers can tell a queued
// answer from none.
template <typename T> std::optional<T> take(std::deque<T> &queue)
{
    if (queue.empty())
        return std::nullopt;
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}

// Prefers the most cautious button present, Cancel before No before Ok before Yes; with none of
// these buttons it still says Cancel.
Button safeAnswer(Button buttons)
{
    for (Button b : {Button::Cancel, Button::No, Button::Ok, Button::Yes})
        if (hasButton(buttons, b))
            return b;
    return Button::Cancel;
}

// True only when exactly one bit is set: 4 & 3 is 0, so 4 is single; 6 & 5 is 4, so 6 is not; 0
// counts as none.
bool singleButton(Button buttons)
{
    const int bits = int(buttons);
    return bits != 0 && (bits & (bits - 1)) == 0;
}

} // namespace

Platform ScriptedPlatform::platform()
{
    return Platform{*this, *this, *this, *this, *this, *this, *this, *this, *this};
}

// Returns a reference into m_calls; a later record may reallocate the vector, so callers fill the
// Call before recording another.
ScriptedPlatform::Call &ScriptedPlatform::record(Kind kind)
{
    Call &call = m_calls.emplace_back();
    call.kind = kind;
    return call;
}

std::vector<ScriptedPlatform::Call> ScriptedPlatform::callsOf(Kind kind) const
{
    std::vector<Call> out;
    for (const Call &c : m_calls)
        if (c.kind == kind)
            out.push_back(c);
    return out;
}

std::vector<ScriptedPlatform::Call> ScriptedPlatform::unexpectedCalls() const
{
    std::vector<Call> out;
    for (const Call &c : m_calls)
        if (c.unexpected)
            out.push_back(c);
    return out;
}

size_t ScriptedPlatform::pendingAnswers() const
{
    return m_messageAnswers.size() + m_fileAnswers.size() + m_fontAnswers.size() + m_colorAnswers.size() +
           m_printerAnswers.size();
}

Button ScriptedPlatform::show(const MessageRequest &request)
{
    Call &call = record(Kind::Message);
    call.message = request;
    // A box with one button has only one possible answer, so it is returned without touching the
    // queue.
    if (singleButton(request.buttons))
        return request.buttons;
    // The answer is taken off the queue even when it proves unusable, so later answers stay
    // aligned with later boxes.
    const auto answer = take(m_messageAnswers);
    // An answer that is not one of the box's buttons is a mistake in the script.
    if (answer && hasButton(request.buttons, *answer))
        return *answer;
    call.unexpected = true;
    return safeAnswer(request.buttons);
}

std::optional<std::string> ScriptedPlatform::fileAnswer(Kind kind, const FileDialogRequest &request)
{
    Call &call = record(kind);
    call.file = request;
    auto answer = take(m_fileAnswers);
    if (!answer) {
        call.unexpected = true;
        return std::nullopt;
    }
    return *answer;
}

std::optional<std::string> ScriptedPlatform::openFileName(const FileDialogRequest &request)
{
    return fileAnswer(Kind::OpenFile, request);
}

std::optional<std::string> ScriptedPlatform::saveFileName(const FileDialogRequest &request)
{
    return fileAnswer(Kind::SaveFile, request);
}

std::optional<FontDescription> ScriptedPlatform::chooseFont(const FontRequest &request)
{
    Call &call = record(Kind::Font);
    call.font = request;
    auto answer = take(m_fontAnswers);
    if (!answer) {
        call.unexpected = true;
        return std::nullopt;
    }
    return *answer;
}

std::optional<Color> ScriptedPlatform::chooseColor(Color initial)
{
    Call &call = record(Kind::Color);
    call.color = initial;
    auto answer = take(m_colorAnswers);
    if (!answer) {
        call.unexpected = true;
        return std::nullopt;
    }
    return *answer;
}

bool ScriptedPlatform::setupPrinter()
{
    Call &call = record(Kind::PrinterSetup);
    auto answer = take(m_printerAnswers);
    // With no queued answer the dialog counts as cancelled.
    call.unexpected = !answer;
    return answer.value_or(false);
}

bool ScriptedPlatform::choosePrinter()
{
    Call &call = record(Kind::PrintDialog);
    auto answer = take(m_printDialogAnswers);
    call.unexpected = !answer;
    return answer.value_or(false);
}

void ScriptedPlatform::showHelpContents(const std::string &helpFile)
{
    record(Kind::HelpContents).path = helpFile;
}

void ScriptedPlatform::showHelpKeyword(const std::string &helpFile, const std::string &keyword)
{
    Call &call = record(Kind::HelpKeyword);
    call.path = helpFile;
    call.keyword = keyword;
}

ScreenSize ScriptedPlatform::screenSize()
{
    record(Kind::ScreenSize);
    return m_screen;
}

// Not recorded: windows ask for it whenever they are placed.
std::vector<ScreenArea> ScriptedPlatform::workAreas()
{
    if (!m_workAreas.empty())
        return m_workAreas;
    return {{0, 0, m_screen.width, m_screen.height}};
}

std::optional<std::uint64_t> ScriptedPlatform::freeSpace(const std::string &folder)
{
    record(Kind::FreeSpace).path = folder;
    return m_freeSpace;
}

RegionalSettings ScriptedPlatform::regionalSettings()
{
    record(Kind::RegionalSettings);
    return m_regional;
}

} // namespace platform

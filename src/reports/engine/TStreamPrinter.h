#pragma once

#include "reports/engine/PageStreamReader.h"
#include "reports/engine/TPageCanvas.h"
#include "reports/engine/TPageRecorder.h"

#include <optional>

namespace platform {
class Messages;
}

namespace reports::engine {

// Replays a recorded page stream on the printer, without running the report again.
class TStreamPrinter : public TPageCanvas {
public:
    TStreamPrinter(PageDevice *printer, platform::Messages &messages);

    StreamMode GetStreamMode() const { return m_streamMode; }
    void SetStreamMode(StreamMode mode);
    const std::string &FileName() const { return m_fileName; }
    void SetFileName(const std::string &name);
    // The caller's stream (smUser or smMemory); it must outlive its use here.
    void SetStream(const PageStreamBytes *stream);

    // Prints the recorded pages numbered FirstPage..LastPage with the stream's copies.
    void Execute() override;
    void PrintPages(int firstPage, int lastPage, int copies);
    void PrintAll(int copies = 1);

    // The stream's pages: how many, and the number of the first.
    int PageCount();
    int FirstPageNumber();

protected:
    // Opens the stream on first use; raises EPrintEngine when it cannot be read.
    const PageStreamReader &reader();
    void closeStream();

private:
    platform::Messages &m_messages;
    StreamMode m_streamMode = smMemory;
    std::string m_fileName;
    const PageStreamBytes *m_stream = nullptr;
    PageStreamBytes m_fileBytes;
    std::optional<PageStreamReader> m_reader;
};

} // namespace reports::engine

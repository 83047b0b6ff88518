/*
 * Prints pages of a recorded stream on the device. reader() loads the stream from a file or from
 * the caller's bytes once, and caches it until the mode, file name or stream changes. PrintPages
 * replays the chosen pages through a device painter, one device page each. Execute uses the job's
 * FirstPage..LastPage with the copies stored in the stream, while PrintAll takes every recorded
 * page.
 */
#include "reports/engine/TStreamPrinter.h"

#include "reports/engine/EPrintEngine.h"
#include "reports/engine/TPagePrinter.h"

#include <fstream>
#include <iterator>

namespace reports::engine {

TStreamPrinter::TStreamPrinter(PageDevice *printer, platform::Messages &messages)
    : TPageCanvas(printer), m_messages(messages)
{}

void TStreamPrinter::SetStreamMode(StreamMode mode)
{
    m_streamMode = mode;
    // A cached reader would still read the old source, so it is dropped.
    closeStream();
}

void TStreamPrinter::SetFileName(const std::string &name)
{
    m_fileName = name;
    closeStream();
}

void TStreamPrinter::SetStream(const PageStreamBytes *stream)
{
    m_stream = stream;
    closeStream();
}

void TStreamPrinter::closeStream()
{
    m_reader.reset();
    // The reader may view m_fileBytes, so it is reset before the bytes are cleared.
    m_fileBytes.clear();
}

const PageStreamReader &TStreamPrinter::reader()
{
    if (m_reader)
        return *m_reader;
    std::span<const std::uint8_t> bytes;
    if (m_streamMode == smFile) {
        std::ifstream in(m_fileName, std::ios::binary);
        if (!in)
            throw EPrintEngine(messages::cannotOpenStream(m_fileName));
        // The reader keeps a view over these bytes, so they live in the member for as long as the
        // reader does.
        m_fileBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            throw EPrintEngine(messages::cannotOpenStream(m_fileName));
        bytes = m_fileBytes;
    } else {
        if (!m_stream)
            throw EPrintEngine(messages::cannotOpenStream(m_fileName));
        // Memory and user modes both read the caller's bytes set with SetStream.
        bytes = *m_stream;
    }
    m_reader.emplace(bytes);
    return *m_reader;
}

int TStreamPrinter::PageCount()
{
    return reader().pageCount();
}

int TStreamPrinter::FirstPageNumber()
{
    const PageStreamReader &r = reader();
    // An empty stream reports page 1.
    return r.pageCount() > 0 ? r.pageNumber(0) : 1;
}

void TStreamPrinter::Execute()
{
    PrintPages(FirstPage(), LastPage(), reader().header().copies);
}

void TStreamPrinter::PrintAll(int copies)
{
    const PageStreamReader &r = reader();
    if (r.pageCount() == 0)
        return;
    PrintPages(r.pageNumber(0), r.pageNumber(r.pageCount() - 1), copies);
}

void TStreamPrinter::PrintPages(int firstPage, int lastPage, int copies)
{
    // A stream job cannot start while another job is printing.
    if (Printing())
        throw EPrintEngine(messages::AlreadyPrinting);
    PageDevice *device = GetDevice();
    if (!device || !device->available()) {
        showNoPrinters(m_messages);
        return;
    }
    const PageStreamReader &r = reader();
    std::vector<int> pages;
    // Pages are chosen by their recorded numbers, not by index: with pages 3..7 recorded,
    // PrintPages(5, 9) prints indexes 2 to 4.
    for (int i = 0; i < r.pageCount(); ++i)
        if (r.pageNumber(i) >= firstPage && r.pageNumber(i) <= lastPage)
            pages.push_back(i);
    if (pages.empty())
        return;
    device->setOrientation(r.header().orientation);
    device->setCopies(copies > 0 ? copies : 1);
    // The stream's own title is used, and the engine's Title only when the stream recorded none.
    if (!device->beginDocument(r.header().title.empty() ? Title() : r.header().title) || !device->canvas())
        throw EPrintEngine("The print job could not be started.");
    setPrinting(true);
    try {
        for (std::size_t n = 0; n < pages.size(); ++n) {
            if (n > 0)
                device->newPage();
            // A new painter is made for each page, after newPage, so it takes the device's canvas
            // as it is then.
            DevicePainter painter(*device->canvas(), deviceGeometry());
            r.play(pages[n], painter);
        }
    } catch (...) {
        setPrinting(false);
        device->abortDocument();
        throw;
    }
    setPrinting(false);
    device->endDocument();
}

} // namespace reports::engine

/*
 * Records a job's pages as a page stream rather than drawing them. startDocument writes a header
 * from the device, and each output page begins with the current drawing state. finishDocument
 * closes the writer and, in file mode, saves the bytes. Text is measured on the printer when it is
 * available and on the owner's screen otherwise, in which case the device also reports itself as a
 * preview. Long text is split so that each piece fits one stream record, and with appearance
 * accuracy non-left text is placed per character using the measuring device's widths.
 */
#include "reports/engine/TPageRecorder.h"

#include "reports/engine/DevicePainter.h"
#include "reports/engine/EPrintEngine.h"

#include <cstdio>
#include <fstream>

namespace reports::engine {

TPageRecorder::TPageRecorder(PageDevice *printer, PageDevice *ownerScreen)
    : m_printer(printer), m_ownerScreen(ownerScreen)
{}

bool TPageRecorder::onScreen() const
{
    // True only when the printer is missing or unavailable and an owner screen exists; with
    // neither, this is false.
    return !(m_printer && m_printer->available()) && m_ownerScreen;
}

PageDevice *TPageRecorder::measuringDevice()
{
    if (m_printer && m_printer->available())
        return m_printer;
    return m_ownerScreen;
}

DeviceInfo TPageRecorder::Device() const
{
    DeviceInfo info = TPageBase::Device();
    if (onScreen()) {
        info.deviceName = "Preview Only";
        info.driverName = "Preview Only";
        info.port = "Preview";
    }
    return info;
}

bool TPageRecorder::prepareJob()
{
    // With neither a usable printer nor an owner screen there is nothing to measure text on, so
    // the job fails with an error instead of ending quietly.
    if (!measuringDevice())
        throw EPrintEngine(messages::RecorderNeedsOwner);
    return true;
}

PageStreamBytes &TPageRecorder::target()
{
    // smUser with no stream set falls back to the recorder's own buffer, as Stream() does.
    return m_streamMode == smUser && m_userStream ? *m_userStream : m_memory;
}

const PageStreamBytes &TPageRecorder::Stream() const
{
    return m_streamMode == smUser && m_userStream ? *m_userStream : m_memory;
}

bool TPageRecorder::startDocument()
{
    PageStreamBytes &bytes = target();
    // Clearing makes each job replace the previous stream rather than append to it.
    bytes.clear();
    m_writer = std::make_unique<PageStreamWriter>(bytes);
    const DeviceInfo info = Device();
    StreamHeader header;
    header.firstPage = FirstPage();
    header.lastPage = LastPage();
    header.pageWidth = info.pageWidth;
    header.pageHeight = info.pageHeight;
    header.offsetLeft = info.offsetLeft;
    header.offsetTop = info.offsetTop;
    header.offsetRight = info.offsetRight;
    header.offsetBottom = info.offsetBottom;
    header.orientation = info.orientation;
    // A preview-only stream records one copy and does not set the paper size fields.
    if (onScreen()) {
        header.copies = 1;
    } else {
        header.copies = Copies();
        header.paperSize = info.paperSize;
        header.paperWidth = info.paperWidth;
        header.paperLength = info.paperLength;
    }
    header.title = Title();
    m_writer->writeHeader(header);
    return true;
}

void TPageRecorder::finishDocument(bool discard)
{
    m_writer->finish();
    m_writer.reset();
    // Memory and user modes keep the bytes where they are, and a discarded file job writes
    // nothing.
    if (m_streamMode != smFile || discard)
        return;
    // Beside and then in place, so that a failed write leaves no half stream behind.
    const std::string temp = m_fileName + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // In file mode target() is always the recorder's own buffer, so m_memory holds the whole
        // stream.
        out.write(reinterpret_cast<const char *>(m_memory.data()), std::streamsize(m_memory.size()));
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            throw EPrintEngine(messages::cannotOpenStream(m_fileName));
        }
    }
    if (std::rename(temp.c_str(), m_fileName.c_str()) != 0) {
        std::remove(temp.c_str());
        throw EPrintEngine(messages::cannotOpenStream(m_fileName));
    }
}

void TPageRecorder::startOutputPage(bool)
{
    // Each page begins with the font, pen, brush, background and scales as they stand when the
    // page starts.
    m_writer->beginPage(
        PageNumber(), Device().orientation,
        PageState{m_font, m_pen, m_brush, m_textBackground, m_backgroundColor, m_scaleX, m_scaleY});
}

void TPageRecorder::endOutputPage()
{
    m_writer->endPage();
}

void TPageRecorder::outputText(PageOperations &out, TextAnchor anchor, double y, const std::string &text,
                               double x)
{
    // Appearance accuracy re-places only centred and right-anchored text; left text, like all text
    // under positioning, goes straight out when it fits one record.
    const bool appearance = m_accuracy == amAppearance && anchor != TextAnchor::Left;
    if (!appearance && text.size() <= PageStreamWriter::MaxString) {
        out.text(anchor, y, text, x);
        return;
    }
    // Placed by this device's widths: per character for the screen's spacing, or in pieces
    // for a text longer than one record holds.
    DevicePainter &measure = measurer();
    double left = x;
    // The anchor is turned into a left edge: text 2 inches wide anchored right at x = 6 starts at
    // 4, and centred on 6 it starts at 5.
    if (anchor != TextAnchor::Left) {
        const double width = measure.textWidth(text);
        left -= anchor == TextAnchor::Centre ? width / 2 : width;
    }
    // Each piece starts at the left edge plus the measured width of all text before it; with step
    // 1, the third character goes at left plus the width of the first two.
    const std::size_t step = appearance ? 1 : PageStreamWriter::MaxString;
    for (std::size_t at = 0; at < text.size(); at += step)
        out.text(TextAnchor::Left, y, std::string_view(text).substr(at, step),
                 left + measure.textWidth(text.substr(0, at)));
}

void TPageRecorder::CopyRect(double, double, double, double)
{
    // Copying a region is not supported while recording; any call raises an error.
    throw EPrintEngine(messages::CopyRectInFileMode);
}

} // namespace reports::engine

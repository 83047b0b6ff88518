#pragma once

#include "reports/engine/PageOperations.h"
#include "reports/engine/PageStream.h"

#include <span>

namespace reports::engine {

// Reads a page stream (layout in PageStream.h) that it does not own. Anything that is not a
// well-formed stream raises EPrintEngine, never reads outside the bytes.
class PageStreamReader {
public:
    // Reads the header and finds every page; raises EPrintEngine when the header is damaged.
    explicit PageStreamReader(std::span<const std::uint8_t> bytes);

    const StreamHeader &header() const { return m_header; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    // The page number recorded for the page at `index` (0-based).
    int pageNumber(int index) const;
    // Index of the page recorded with that number; -1 when none.
    int indexOfPage(int pageNumber) const;
    Orientation pageOrientation(int index) const;

    // Runs the records of one page on `out`, from its page record to its end; raises
    // EPrintEngine at the first record that is not well formed.
    void play(int index, PageOperations &out) const;

private:
    struct PageEntry {
        std::size_t offset;
        int number;
        Orientation orientation;
    };
    bool readIndex(std::size_t headerEnd);
    void walkPages(std::size_t headerEnd);

    std::span<const std::uint8_t> m_bytes;
    StreamHeader m_header;
    std::vector<PageEntry> m_pages;
};

} // namespace reports::engine

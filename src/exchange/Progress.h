#pragma once

namespace exchange {

// How an export or import tells its window how far it has got, so the gauge moves and the
// window repaints while the work runs on the window's own thread.
class Progress {
public:
    virtual ~Progress() = default;
    // The work has this many steps (records, or thousandths of a text file).
    virtual void start(long steps) = 0;
    // done of the steps are behind us; records have been written or appended so far.
    virtual void advance(long done, long records) = 0;
};

// For callers that show nothing.
class NoProgress : public Progress {
public:
    void start(long) override {}
    void advance(long, long) override {}
};

} // namespace exchange

#pragma once

#include <array>
#include <string_view>

namespace help {

inline constexpr int TipCount = 24;

// The tip texts, numbered 1..24.
std::string_view tipText(int number);

// The tip the dialog is showing: starts at a given tip, Next steps on, 24 wraps to 1.
class TipCycle {
public:
    explicit TipCycle(int first);
    int current() const { return m_current; }
    std::string_view text() const { return tipText(m_current); }
    int next();

private:
    int m_current;
};

// A tip chosen at random, the generator seeded from the clock.
int randomTip();

} // namespace help

/*
 * Resolves a report font name by a case-insensitive scan of a fixed Windows-to-Liberation table; a
 * name that matches nothing comes back unchanged.
 */
#include "reports/engine/FontNames.h"

#include <strings.h>

namespace reports::engine {

std::string resolveTypeface(std::string_view name)
{
    static const struct {
        const char *windows;
        const char *liberation;
    } faces[] = {
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
    };
    // Copied because strcasecmp needs a null-terminated string, which a string_view need not be.
    const std::string n(name);
    for (const auto &face : faces)
        if (::strcasecmp(n.c_str(), face.windows) == 0)
            return face.liberation;
    return n;
}

} // namespace reports::engine

/*
 * Checks that settings::settingsFilePath takes its directory from the environment: RELLDG_WINDIR
 * when set and not empty, else XDG_CONFIG_HOME when it is absolute, else .config under HOME. Each
 * parameterised case fixes HOME and sets or clears the other two variables through EnvOverride.
 * EnvOverride restores the old values when the case ends, so no case leaks into the next.
 */
#include "settings/SettingsLocation.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for one test and puts it back afterwards.
class EnvOverride {
public:
    // The old value is saved before the change. A null value unsets the variable, so an empty
    // string and an absent variable are tested as different cases.
    EnvOverride(const char *name, const char *value) : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char *m_name;
    std::optional<std::string> m_old;
};

struct LocationCase {
    const char *windir;
    const char *xdgConfig;
    const char *expected;
};

class SettingsLocationTest : public testing::TestWithParam<LocationCase> {};

} // namespace

TEST_P(SettingsLocationTest, FollowsTheEnvironment)
{
    const LocationCase &c = GetParam();
    EnvOverride home("HOME", "/home/u");
    EnvOverride windir("RELLDG_WINDIR", c.windir);
    EnvOverride config("XDG_CONFIG_HOME", c.xdgConfig);
    EXPECT_EQ(settings::settingsFilePath(), std::filesystem::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsLocationTest,
                         testing::Values(LocationCase{"/win", "/cfg", "/win/RELLDG.INI"},
                                         LocationCase{"", "/cfg", "/cfg/RELLDG.INI"},
                                         LocationCase{nullptr, "/cfg", "/cfg/RELLDG.INI"},
                                         LocationCase{nullptr, "relative", "/home/u/.config/RELLDG.INI"},
                                         LocationCase{nullptr, nullptr, "/home/u/.config/RELLDG.INI"}));

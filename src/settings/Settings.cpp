/*
 * Moves settings between a Settings object and its profile file by walking the key table. Each
 * key's member is set from default or stored text through assign() and written back through the
 * matching formatter. load() starts from defaults and then applies the file; save() rereads the
 * file first so lines it does not own survive the rewrite.
 */
#include "settings/Settings.h"

#include "settings/ProfileFile.h"
#include "settings/ProfileValues.h"
#include "settings/SettingKeys.h"

namespace settings {

namespace {

void assign(Settings &s, const SettingKey &k, std::string_view text)
{
    // The pointer type must suit the kind, since std::get throws std::bad_variant_access on a
    // mismatch.
    const ValueRef ref = k.value(s, k.index);
    switch (k.kind) {
    case ValueKind::Integer:
    case ValueKind::Color:
        *std::get<int *>(ref) = parseInteger(text);
        break;
    case ValueKind::YesNo:
        *std::get<bool *>(ref) = parseYesNo(text);
        break;
    case ValueKind::Text:
        *std::get<std::string *>(ref) = std::string(text.substr(0, k.maxLength));
        break;
    }
}

std::string_view fallback(const SettingKey &k, std::string_view startDirectory)
{
    return k.defaultIsStartDirectory ? startDirectory : std::string_view(k.defaultValue);
}

} // namespace

Settings::Settings(std::string_view startDirectory)
{
    // Defaults go through the same parsing as stored text, so the same text gives the same member
    // value either way.
    for (const SettingKey &k : settingKeys())
        assign(*this, k, fallback(k, startDirectory));
}

void Settings::read(const ProfileFile &profile, std::string_view startDirectory)
{
    for (const SettingKey &k : settingKeys()) {
        const auto stored = profile.value(k.section, k.key);
        // A key that is present but empty is still used and reads as 0, no or empty text, not as
        // the default.
        assign(*this, k, stored ? std::string_view(*stored) : fallback(k, startDirectory));
    }
}

void Settings::write(ProfileFile &profile) const
{
    // The table hands out writable references; nothing is changed through them here.
    Settings &self = const_cast<Settings &>(*this);
    for (const SettingKey &k : settingKeys()) {
        const ValueRef ref = k.value(self, k.index);
        switch (k.kind) {
        case ValueKind::Integer:
        case ValueKind::Color:
            profile.setValue(k.section, k.key, formatInteger(*std::get<int *>(ref)));
            break;
        case ValueKind::YesNo:
            profile.setValue(k.section, k.key, formatYesNo(*std::get<bool *>(ref)));
            break;
        case ValueKind::Text:
            profile.setValue(k.section, k.key, *std::get<std::string *>(ref));
            break;
        }
    }
}

Settings Settings::load(const std::filesystem::path &file, std::string_view startDirectory)
{
    Settings s(startDirectory);
    s.read(ProfileFile::read(file), startDirectory);
    return s;
}

void Settings::save(const std::filesystem::path &file) const
{
    // Starting from the current file keeps comments and unknown sections and keys; a missing file
    // starts empty, and the write's result is not checked.
    ProfileFile profile = ProfileFile::read(file);
    write(profile);
    profile.write(file);
}

} // namespace settings

/*
 * Picks the per-user data directory by trying sources in order, where an empty path from a helper
 * means the next one is tried.
 */
#include "engine/prefs/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

std::filesystem::path AbsoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so an empty XDG_DATA_HOME falls through to HOME.
    if (value == nullptr || *value == '\0')
        return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path{};
}

std::filesystem::path HomeFromPasswordDatabase() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no fixed limit, and 16384 bytes are used instead.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user yields 0 with found still null, so both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return {};
    return found->pw_dir;
}

}  // namespace

std::filesystem::path DefaultDataDir() {
    if (auto xdg = AbsoluteFromEnv("XDG_DATA_HOME"); !xdg.empty())
        return xdg / "citydrive";
    auto home = AbsoluteFromEnv("HOME");
    if (home.empty())
        home = HomeFromPasswordDatabase();
    if (home.empty())
        throw std::runtime_error(
            "cannot find a data directory: neither XDG_DATA_HOME nor HOME is set");
    return home / ".local" / "share" / "citydrive";
}

}  // namespace engine

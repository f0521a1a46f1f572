#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace citydrive {

// Writes the saved keys, the named state values and the loaded scenes' object tree (names,
// active flags, positions, declared component fields) as JSON. Text that is not valid UTF-8 is
// written with U+FFFD in place of each bad byte. Returns why the file could not be written (the
// path and the system's words), or nothing.
std::optional<std::string> WriteDump(engine::Engine& engine, const std::filesystem::path& file);

}  // namespace citydrive

#pragma once

#include <filesystem>

namespace engine {
class Engine;
}

namespace citydrive {

// Writes the saved keys, the named state values and the loaded scenes' object tree (names,
// active flags, positions) as JSON. Returns false, with a log line, when the file can't be written.
bool WriteDump(engine::Engine& engine, const std::filesystem::path& file);

}  // namespace citydrive

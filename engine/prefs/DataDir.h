#pragma once

#include <filesystem>

namespace engine {

// Where the game keeps its saved files: $XDG_DATA_HOME/citydrive, else
// $HOME/.local/share/citydrive (else the account's home directory from the password
// database). A relative XDG_DATA_HOME is ignored, as the XDG rules ask. Throws
// std::runtime_error when no home can be found at all.
std::filesystem::path DefaultDataDir();

}  // namespace engine

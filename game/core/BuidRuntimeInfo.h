#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace citydrive {

// The build's version and id, from the settings asset "BuildRuntimeInfoSettings" that the
// build generates into the game's resources.
class BuidRuntimeInfo {
  public:
    std::string Version;
    int BuildId = 0;

    // Loads the asset on first use and keeps it. A missing or unreadable asset logs an error
    // (each time it is looked up) and gives nothing.
    static const BuidRuntimeInfo* Instance();

    // Where the resources live; by default the "resources" folder beside the program.
    static void SetResourceDirectory(std::filesystem::path directory);
    static std::filesystem::path ResourceDirectory();
    // Forgets the loaded asset (tests).
    static void Reset();
};

}  // namespace citydrive

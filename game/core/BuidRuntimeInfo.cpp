/*
 * Finds, parses and caches the build's version and id. A single State holds the optional directory
 * override and the loaded object; Instance fills it on demand, and changing the directory or
 * calling Reset empties it, so the next call reads the disk again.
 */
#include "game/core/BuidRuntimeInfo.h"

#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>

namespace citydrive {
namespace {

struct State {
    std::optional<std::filesystem::path> directory;
    std::unique_ptr<BuidRuntimeInfo> loaded;
};

State& state() {
    static State s;
    return s;
}

// /proc/self/exe links to the running binary; when it can't be read, the working directory stands
// in.
std::filesystem::path ProgramDirectory() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

}  // namespace

// Frees the loaded object, as Reset does, so pointers Instance gave out earlier must not be used
// afterwards.
void BuidRuntimeInfo::SetResourceDirectory(std::filesystem::path directory) {
    state().directory = std::move(directory);
    state().loaded.reset();
}

std::filesystem::path BuidRuntimeInfo::ResourceDirectory() {
    return state().directory.value_or(ProgramDirectory() / "resources");
}

void BuidRuntimeInfo::Reset() {
    state().loaded.reset();
}

const BuidRuntimeInfo* BuidRuntimeInfo::Instance() {
    State& s = state();
    if (s.loaded)
        return s.loaded.get();
    const std::filesystem::path file = ResourceDirectory() / "BuildRuntimeInfoSettings.json";
    std::ifstream in(file);
    if (!in) {
        engine::log::Error(
            "Build runtime info settings asset \"BuildRuntimeInfoSettings\" is missing: create it "
            "from the context menu \"Assets/Create/Build runtime info settings\" ({})",
            file.string());
        return nullptr;
    }
    try {
        const nlohmann::json json = nlohmann::json::parse(in);
        // Filled apart from the cache: at() throws on a missing key and get() on a wrong type,
        // such as a quoted BuildId, and s.loaded then stays empty for the next call to try again.
        auto info = std::make_unique<BuidRuntimeInfo>();
        info->Version = json.at("Version").get<std::string>();
        info->BuildId = json.at("BuildId").get<int>();
        s.loaded = std::move(info);
    } catch (const std::exception& e) {
        engine::log::Error("Build runtime info settings in {} are unreadable: {}", file.string(),
                           e.what());
        return nullptr;
    }
    return s.loaded.get();
}

}  // namespace citydrive

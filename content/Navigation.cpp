#include "content/Navigation.h"

#include "content/city/CityLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshLoader.h"

#include <algorithm>
#include <thread>

namespace citydrive::content {
namespace {

std::filesystem::path gCacheDirectory;

}  // namespace

void SetNavMeshCacheDirectory(std::filesystem::path directory) {
    gCacheDirectory = std::move(directory);
}

const std::filesystem::path& NavMeshCacheDirectory() {
    return gCacheDirectory;
}

engine::NavMeshLoader* StartCityNavigation(engine::Engine&, const CityLayout& city) {
    engine::GameObject* root = city.root.Get();
    if (!root)
        return nullptr;
    auto* loader = root->AddComponent<engine::NavMeshLoader>();
    loader->cacheDirectory = gCacheDirectory;
    // People walk on it from the frame it comes: always the same frame, in a run and its
    // replay alike (a cache load takes a fraction of this; a first bake may hold that frame).
    loader->handOverFrames = kNavHandOverFrames;
    // One core is left to the frame, which goes on meanwhile.
    loader->settings.threads = std::max(1, int(std::thread::hardware_concurrency()) - 1);
    loader->Begin();
    return loader;
}

}  // namespace citydrive::content

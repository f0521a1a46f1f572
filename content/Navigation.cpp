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
    // One core is left to the frame, which goes on meanwhile.
    loader->settings.threads = std::max(1, int(std::thread::hardware_concurrency()) - 1);
    loader->Begin();
    return loader;
}

}  // namespace citydrive::content

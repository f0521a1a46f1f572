#pragma once

#include <filesystem>

namespace engine {
class Engine;
class NavMeshLoader;
}  // namespace engine

namespace citydrive::content {

struct CityLayout;

// Where the gameplay scenes keep their baked navigation meshes (the program sets
// <data dir>/navmesh); empty, as it starts, bakes every time and stores nothing.
// Frames from the city's request for its mesh to the hand-over (1.5 s at 60 frames a
// second): the same frame in every run.
inline constexpr int kNavHandOverFrames = 90;

void SetNavMeshCacheDirectory(std::filesystem::path directory);
const std::filesystem::path& NavMeshCacheDirectory();

// Starts the city's navigation mesh as soon as its sources stand, early in the scene's load,
// so the load or bake runs beside the rest of the load, off the main thread; the scene gets the
// mesh when it is ready (the loader on the city's root).
engine::NavMeshLoader* StartCityNavigation(engine::Engine& engine, const CityLayout& city);

}  // namespace citydrive::content

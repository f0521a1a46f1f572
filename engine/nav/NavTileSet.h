#pragma once

#include <DetourNavMesh.h>

#include <vector>

namespace engine {

// One baked Detour tile: a blob allocated with dtAlloc, freed with dtFree unless released to
// a dtNavMesh (which then owns it).
class NavTileBlob {
  public:
    NavTileBlob() = default;
    NavTileBlob(int x, int y, unsigned char* data, int size)
        : x(x), y(y), data_(data), size_(size) {}
    ~NavTileBlob();
    NavTileBlob(NavTileBlob&& other) noexcept { *this = std::move(other); }
    NavTileBlob& operator=(NavTileBlob&& other) noexcept;
    NavTileBlob(const NavTileBlob&) = delete;
    NavTileBlob& operator=(const NavTileBlob&) = delete;

    const unsigned char* data() const { return data_; }
    int size() const { return size_; }
    bool empty() const { return data_ == nullptr; }
    unsigned char* Release();

    int x = 0;
    int y = 0;

  private:
    unsigned char* data_ = nullptr;
    int size_ = 0;
};

// Everything a tiled dtNavMesh is built from: its grid and its non-empty tiles.
struct NavTileSet {
    dtNavMeshParams params{};
    std::vector<NavTileBlob> tiles;
};

}  // namespace engine

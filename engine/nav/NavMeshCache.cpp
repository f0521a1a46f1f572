/*
 * Turns the tiles of a Detour mesh into one binary file and reads them back, under a name made
 * from a hash of the bake's input. Save writes fixed fields followed by a payload of tiles, and
 * Load reads the same fields in the same order, so the two must change together. Values are copied
 * as raw memory, so the format follows the byte order and struct layout of the build. Load checks
 * key, length and checksum before it parses a tile, and a failed check yields an empty optional.
 */
#include "engine/nav/NavMeshCache.h"

#include "engine/log/Log.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {
namespace {

constexpr char kMagic[8] = {'C', 'D', 'N', 'A', 'V', 'M', 'S', 'H'};
// Raise this when the order or type of the stored fields changes. It is written to the file and
// compared in Load, whereas kBakeVersion goes into the key and so changes the file name.
constexpr uint32_t kFormatVersion = 1;
// Raised whenever the baker changes what it makes from the same input.
constexpr uint32_t kBakeVersion = 1;

uint64_t HashBytes(const void* data, size_t size) {
    return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), size));
}

// The shifts make the order of mixing count: Combine(0, 1) ends in 7c16, but Combine(1, 0) ends in
// 7c54. Reordering the calls in Key would therefore miss every stored file.
uint64_t Combine(uint64_t seed, uint64_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

template <typename T>
void Put(std::string& out, const T& value) {
    // Copies the object's memory, so T must be trivially copyable and hold no pointers.
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Reads fixed-size fields from a byte range, refusing to run past its end.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    template <typename T>
    bool Get(T& value) {
        // at_ never passes the size, so this subtraction cannot wrap; comparing at_ + sizeof(T)
        // instead could overflow for the large counts Skip may be given.
        if (bytes_.size() - at_ < sizeof(T))
            return false;
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool Skip(size_t count, const char*& start) {
        if (bytes_.size() - at_ < count)
            return false;
        // Points into the viewed bytes without copying, so it is valid only as long as their owner
        // is.
        start = bytes_.data() + at_;
        at_ += count;
        return true;
    }
    size_t left() const { return bytes_.size() - at_; }

  private:
    std::string_view bytes_;
    size_t at_ = 0;
};

}  // namespace

uint64_t NavMeshCache::Key(const NavGeometry& geometry, const NavBakeSettings& s) {
    std::string fields;
    Put(fields, kBakeVersion);
    // A new setting that shapes the bake must be added here, or meshes baked with its old value
    // would still be found.
    for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize,
                    s.cellHeight, s.minRegionArea, s.mergeRegionArea, s.maxEdgeLength,
                    s.maxSimplificationError, s.detailSampleDistance, s.detailSampleMaxError})
        Put(fields, f);
    Put(fields, int32_t(s.tileSize));
    Put(fields, uint64_t(geometry.vertices().size()));
    Put(fields, uint64_t(geometry.triangleCount()));

    uint64_t key = HashBytes(fields.data(), fields.size());
    // The vertices are hashed as plain memory, which needs a Vec3 without padding, since padding
    // bytes could differ between equal vectors.
    static_assert(sizeof(Vec3) == 3 * sizeof(float));
    key = Combine(key,
                  HashBytes(geometry.vertices().data(), geometry.vertices().size() * sizeof(Vec3)));
    key = Combine(
        key, HashBytes(geometry.indices().data(), geometry.indices().size() * sizeof(uint32_t)));
    key = Combine(key, HashBytes(geometry.areas().data(), geometry.areas().size()));
    return key;
}

std::filesystem::path NavMeshCache::PathFor(const std::filesystem::path& directory, uint64_t key) {
    // Padded to 16 hex digits, so key 255 gives navmesh-00000000000000ff.bin.
    return directory / fmt::format("navmesh-{:016x}.bin", key);
}

bool NavMeshCache::Save(const std::filesystem::path& file, uint64_t key, const dtNavMesh& mesh) {
    std::string payload;
    uint32_t tileCount = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // getMaxTiles counts slots, not tiles, so unused slots are passed over and tileCount
        // tallies what was really written.
        if (!tile || !tile->header || !tile->data || tile->dataSize <= 0)
            continue;
        // Each tile is its size in four bytes, then its data: a tile of 100 bytes takes 104 in the
        // payload.
        Put(payload, int32_t(tile->dataSize));
        payload.append(reinterpret_cast<const char*>(tile->data), size_t(tile->dataSize));
        ++tileCount;
    }
    const dtNavMeshParams& params = *mesh.getParams();
    std::string bytes(kMagic, sizeof(kMagic));
    Put(bytes, kFormatVersion);
    Put(bytes, key);
    Put(bytes, params);
    Put(bytes, tileCount);
    Put(bytes, uint64_t(payload.size()));
    Put(bytes, HashBytes(payload.data(), payload.size()));
    bytes += payload;

    std::error_code ec;
    // An error here is not tested, since opening the temporary file then fails and is reported
    // below.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Closed before the test, because buffered bytes may only reach the disk, and fail, at
        // this point.
        out.close();
        if (!out) {
            log::Warn("Navigation: could not write the navmesh cache {}", temp.string());
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // The stream's scope has ended, so the finished file is closed before it is renamed.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        log::Warn("Navigation: could not store the navmesh cache {}: {}", file.string(),
                  ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::optional<NavTileSet> NavMeshCache::Load(const std::filesystem::path& file, uint64_t key) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec)
        return std::nullopt;  // not cached yet
    std::string bytes(size, '\0');
    {
        std::ifstream in(file, std::ios::binary);
        in.read(bytes.data(), std::streamsize(bytes.size()));
        // A read that comes up short also sets the fail state, as when the file shrank after its
        // size was taken.
        if (!in) {
            log::Warn("Navigation: could not read the navmesh cache {}", file.string());
            return std::nullopt;
        }
    }
    const auto damaged = [&](const char* what) {
        log::Warn("Navigation: the navmesh cache {} is damaged ({}); baking again", file.string(),
                  what);
        return std::nullopt;
    };

    Reader reader(bytes);
    char magic[sizeof(kMagic)];
    uint32_t version = 0, tileCount = 0;
    uint64_t storedKey = 0, payloadSize = 0, payloadHash = 0;
    NavTileSet set;
    if (!reader.Get(magic) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 ||
        !reader.Get(version) || !reader.Get(storedKey))
        return damaged("not a navmesh cache");
    // Decided before the remaining fields are read, as another format version may lay them out
    // differently.
    if (version != kFormatVersion || storedKey != key) {
        log::Warn("Navigation: the navmesh cache {} belongs to other geometry; baking again",
                  file.string());
        return std::nullopt;
    }
    // The payload must fill the rest of the file exactly, so the Skip below cannot fail and its
    // result is ignored.
    if (!reader.Get(set.params) || !reader.Get(tileCount) || !reader.Get(payloadSize) ||
        !reader.Get(payloadHash) || payloadSize != reader.left())
        return damaged("truncated");
    const char* payload = nullptr;
    reader.Skip(size_t(payloadSize), payload);
    if (HashBytes(payload, size_t(payloadSize)) != payloadHash)
        return damaged("checksum mismatch");

    Reader tiles(std::string_view(payload, size_t(payloadSize)));
    for (uint32_t i = 0; i < tileCount; ++i) {
        int32_t tileSize = 0;
        const char* data = nullptr;
        // The lower bound refuses negative sizes before the cast to size_t, and makes sure the
        // header copy below stays inside the tile.
        if (!tiles.Get(tileSize) || tileSize < int32_t(sizeof(dtMeshHeader)) ||
            !tiles.Skip(size_t(tileSize), data))
            return damaged("bad tile size");
        dtMeshHeader header;
        // Copied out, since the tile may start at any offset in the buffer and need not be aligned
        // for a dtMeshHeader.
        std::memcpy(&header, data, sizeof(header));
        if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION)
            return damaged("bad tile header");
        // Detour reads tiles in place, so each gets an aligned block of its own.
        auto* copy = static_cast<unsigned char*>(dtAlloc(size_t(tileSize), DT_ALLOC_PERM));
        if (!copy)
            return damaged("out of memory");
        std::memcpy(copy, data, size_t(tileSize));
        set.tiles.emplace_back(header.x, header.y, copy, tileSize);
    }
    // tileCount lies outside the checksum: one too high fails in the loop, and one too low leaves
    // bytes over here.
    if (tiles.left() != 0)
        return damaged("trailing bytes");
    return set;
}

}  // namespace engine

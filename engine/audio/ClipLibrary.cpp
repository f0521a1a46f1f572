/*
 * Maps sound names to recipes and hands out one shared clip handle per name, leaving the samples
 * to be made when something asks the handle for them. Get builds the handle around a closure; when
 * that closure runs, it reads the cache file if there is a good one, and otherwise runs the recipe
 * and writes the result back. CacheFile decides both whether a handle uses the disk and what its
 * file is called, so SetDiskCache has to come before the Get calls it should affect.
 */
#include "engine/audio/ClipLibrary.h"

#include "engine/log/Log.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

// FNV-1a, 64 bits: a stable key and check sum (not a defence against tampering: the cache
// holds only what this program wrote itself, and a wrong file costs a resynthesis).
uint64_t Fnv(const void* data, size_t size, uint64_t h = 0xcbf29ce484222325ull) {
    // Passing an earlier result as `h` continues that hash, which is how CacheFile folds several
    // pieces into one key. With `size` 0 the loop is skipped and `h` comes back unchanged.
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

// Must change whenever the layout below does, or files in the old layout would still pass
// ReadCached's first test.
constexpr std::array<char, 8> kMagic = {'C', 'D', 'C', 'L', 'I', 'P', '0', '1'};

// Goes to and from disk as raw memory: 8 + 8 + 8 = 24 bytes, in the machine's own byte order, with
// the floats directly after it.
struct CacheHeader {
    std::array<char, 8> magic;
    uint64_t count;     // samples
    uint64_t checksum;  // of the samples' bytes
};

bool ReadCached(const std::filesystem::path& file, std::vector<float>& samples) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    CacheHeader header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || header.magic != kMagic)
        return false;
    std::error_code error;
    // A header counting 22050 samples needs a file of 24 + 88200 = 88224 bytes. Comparing before
    // the resize turns a truncated file down without allocating for its samples.
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size != sizeof header + header.count * sizeof(float))
        return false;
    samples.resize(size_t(header.count));
    if (!in.read(reinterpret_cast<char*>(samples.data()),
                 std::streamsize(samples.size() * sizeof(float))))
        return false;
    // After a mismatch `samples` still holds the rejected data, so the caller has to overwrite it,
    // as the closure in Get does.
    return Fnv(samples.data(), samples.size() * sizeof(float)) == header.checksum;
}

void WriteCached(const std::filesystem::path& file, const std::vector<float>& samples) {
    std::error_code error;
    // The error is not looked at here: if the directory is missing, the open below fails and its
    // warning covers both.
    std::filesystem::create_directories(file.parent_path(), error);
    // Written aside and renamed over, so a reader never sees half a file.
    std::filesystem::path part = file;
    // Appended to the whole name, giving "x.clip.part" in the same directory, so the rename stays
    // within one file system.
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        const CacheHeader header{kMagic, samples.size(),
                                 Fnv(samples.data(), samples.size() * sizeof(float))};
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(samples.data()),
                  std::streamsize(samples.size() * sizeof(float)));
        // A failed open or write leaves the stream in a failed state, so this one test covers the
        // open, both writes and the flush.
        if (!out.flush()) {
            log::Warn("sound cache: could not write {}; the sound is made again next start",
                      part.string());
            // Closed before the removal because some platforms refuse to delete a file that is
            // still open.
            out.close();
            std::filesystem::remove(part, error);
            return;
        }
    }
    std::filesystem::rename(part, file, error);
    if (error) {
        log::Warn("sound cache: could not keep {} ({})", file.string(), error.message());
        std::filesystem::remove(part, error);
    }
}

}  // namespace

ClipLibrary& ClipLibrary::Default() {
    static ClipLibrary library;
    return library;
}

bool ClipLibrary::Register(std::string_view name, Recipe make) {
    if (name.empty() || !make) {
        log::Error("a sound needs a name and a recipe; '{}' not registered", name);
        return false;
    }
    if (auto it = recipes_.find(name); it != recipes_.end()) {
        // Recipes are plain function pointers, so "the same" means the same function, not one that
        // makes equal samples.
        if (it->second == make)
            return true;
        log::Error("the sound '{}' is registered already with another recipe; kept the first",
                   name);
        return false;
    }
    recipes_.emplace(std::string(name), make);
    return true;
}

bool ClipLibrary::Has(std::string_view name) const {
    return recipes_.find(name) != recipes_.end();
}

ClipRef ClipLibrary::Get(std::string_view name) const {
    // `clips_` is mutable so that this const lookup can remember the handles it makes.
    if (auto it = clips_.find(name); it != clips_.end())
        return it->second;
    auto recipe = recipes_.find(name);
    if (recipe == recipes_.end()) {
        std::string known;
        for (const auto& [registered, make] : recipes_)
            known += (known.empty() ? "" : ", ") + registered;
        log::Error("no sound is registered as '{}' ({})", name,
                   known.empty() ? "none is registered yet: the game registers its sounds at "
                                   "start-up"
                                 : "registered: " + known);
        return nullptr;
    }
    // The handle now, the samples when it is first played: from the cache when it has them.
    const Recipe make = recipe->second;
    // The closure holds copies of the recipe and the path, not the library, so a handle can make
    // its samples without reaching back here. Without a cache the recipe itself is the source.
    std::function<std::vector<float>()> samples = make;
    if (std::filesystem::path file = CacheFile(name); !file.empty())
        samples = [make, file] {
            std::vector<float> made;
            if (ReadCached(file, made))
                return made;
            made = make();
            WriteCached(file, made);
            return made;
        };
    ClipRef clip = MakeLazyClip(std::string(name), 1, kFrequency, std::move(samples));
    clips_.emplace(std::string(name), clip);
    return clip;
}

void ClipLibrary::Prepare() const {
    // Asking for the samples is enough to have them made. A registered name that was never passed
    // to Get has no handle and is skipped.
    for (const auto& [name, clip] : clips_)
        clip->samples();
}

void ClipLibrary::SetDiskCache(std::filesystem::path dir, std::string recipesHash) {
    cacheDir_ = std::move(dir);
    recipesHash_ = std::move(recipesHash);
}

std::filesystem::path ClipLibrary::CacheFile(std::string_view name) const {
    if (cacheDir_.empty())
        return {};
    uint64_t key = Fnv(name.data(), name.size());
    // The separator keeps name "ab" with hash "c" apart from name "a" with hash "bc", which would
    // otherwise feed the same bytes.
    key = Fnv("/", 1, key);
    key = Fnv(recipesHash_.data(), recipesHash_.size(), key);
    // The name kept readable where it is plain, the key telling the recipes apart.
    std::string stem;
    // "door-1" and "door_1" both give the stem "door_1"; their keys keep the files separate. The
    // cast matters because isalnum is undefined for negative char values.
    for (char c : name)
        stem += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return cacheDir_ / fmt::format("{}-{:016x}.clip", stem, key);
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, make] : recipes_)
        out.push_back(name);
    return out;  // a sorted map: sorted already
}

}  // namespace engine

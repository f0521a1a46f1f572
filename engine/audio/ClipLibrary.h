#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The registry of synthesised clips. The game registers each of its sounds by name with a
// recipe (made with engine/audio/Synth.h) at start-up; the library makes a clip's samples only
// when it is first played or measured, so start-up pays only for what it plays and the game
// ships no sound files. Mono, 22050 Hz. Main thread only; the clips themselves are shared freely.
class ClipLibrary {
  public:
    static constexpr int kFrequency = synth::kRate;
    using Recipe = std::vector<float> (*)();

    // The program's library.
    static ClipLibrary& Default();

    ClipLibrary() = default;
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    // Adds a recipe under `name`. Registering a name again with the same recipe does nothing;
    // a different recipe under a taken name is refused (false, with an error), so a clip
    // already handed out never changes.
    bool Register(std::string_view name, Recipe make);
    bool Has(std::string_view name) const;
    // The clip of a registered name (the same one on every call). An unregistered name is
    // refused: null, with an error naming the registered ones.
    ClipRef Get(std::string_view name) const;
    // The registered names, sorted.
    std::vector<std::string> names() const;
    // Makes the samples of every clip handed out so far: a scene calls it at the end of its
    // load, so no sound is synthesised on its first play mid-game.
    void Prepare() const;

    // Keeps every clip's samples in `dir` once made, under a key made of the clip's name and
    // `recipesHash` (a hash of the recipes' and the synthesiser's code), so a later start reads
    // them instead of synthesising; a file that is damaged or of other recipes is made again.
    // A cache that cannot be read or written only costs the synthesis (a warning says why).
    // For clips handed out after the call.
    void SetDiskCache(std::filesystem::path dir, std::string recipesHash);
    // The cache file of the clip `name` (empty without a cache).
    std::filesystem::path CacheFile(std::string_view name) const;

  private:
    std::map<std::string, Recipe, std::less<>> recipes_;
    std::filesystem::path cacheDir_;
    std::string recipesHash_;
    mutable std::map<std::string, ClipRef, std::less<>> clips_;
};

}  // namespace engine

#include "engine/audio/ClipLibrary.h"

#include "engine/log/Log.h"

namespace engine {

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
    // The handle now, the samples when it is first played.
    ClipRef clip = MakeLazyClip(std::string(name), 1, kFrequency, recipe->second);
    clips_.emplace(std::string(name), clip);
    return clip;
}

void ClipLibrary::Prepare() const {
    for (const auto& [name, clip] : clips_)
        clip->samples();
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, make] : recipes_)
        out.push_back(name);
    return out;  // a sorted map: sorted already
}

}  // namespace engine

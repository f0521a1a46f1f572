/*
 * Registers scene builders in order, so that a scene's position in entries_ is its build index.
 * Names and aliases share one namespace, which Add and AddAlias enforce through IndexOf before
 * storing anything.
 */
#include "engine/core/Scene.h"

#include <stdexcept>

namespace engine {

int SceneRegistry::Add(std::string name, Builder build) {
    if (IndexOf(name) >= 0)
        throw std::invalid_argument("scene registered twice: " + name);
    entries_.push_back(Entry{std::move(name), std::move(build)});
    return Count() - 1;
}

// Searches registered names and not aliases; IndexOf followed by At resolves both.
const SceneRegistry::Entry* SceneRegistry::Find(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.name == name)
            return &e;
    return nullptr;
}

// Gives null outside the range. The pointer goes into a vector, so a later Add can invalidate it.
const SceneRegistry::Entry* SceneRegistry::At(int buildIndex) const {
    return buildIndex >= 0 && buildIndex < Count() ? &entries_[buildIndex] : nullptr;
}

void SceneRegistry::AddAlias(std::string alias, int buildIndex) {
    if (!At(buildIndex))
        throw std::invalid_argument("alias of a scene not in the build: " + alias);
    if (IndexOf(alias) >= 0)
        throw std::invalid_argument("scene name used twice: " + alias);
    aliases_.emplace_back(std::move(alias), buildIndex);
}

int SceneRegistry::IndexOf(std::string_view name) const {
    for (int i = 0; i < Count(); ++i)
        if (entries_[i].name == name)
            return i;
    for (const auto& [alias, index] : aliases_)
        if (alias == name)
            return index;
    return -1;
}

}  // namespace engine

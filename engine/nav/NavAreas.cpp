/*
 * Keeps the fixed table of area names behind the mask bits, where an empty string marks a free
 * slot: the constructor fills the built-in entries and Define gives a new name the lowest free
 * index.
 */
#include "engine/nav/NavAreas.h"

namespace engine {

NavAreas::NavAreas() {
    names_[kWalkable] = "Walkable";
    names_[kNotWalkable] = "Not Walkable";
    names_[kJump] = "Jump";
}

int NavAreas::GetAreaFromName(std::string_view name) const {
    if (name.empty())
        return -1;
    for (int i = 0; i < kMaxAreas; ++i)
        if (names_[i] == name)
            return i;
    return -1;
}

int NavAreas::Define(std::string_view name) {
    if (name.empty())
        return -1;
    if (const int existing = GetAreaFromName(name); existing >= 0)
        return existing;
    for (int i = 0; i < kMaxAreas; ++i)
        if (names_[i].empty()) {
            names_[i] = std::string(name);
            return i;
        }
    return -1;
}

const std::string& NavAreas::NameOf(int area) const {
    // Static, so the returned reference stays valid for a bad index.
    static const std::string kNone;
    return area >= 0 && area < kMaxAreas ? names_[area] : kNone;
}

}  // namespace engine

#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

// A named recipe that builds a fresh object tree under the root it is given. The tree
// wakes only when the recipe has finished, so components can find their siblings in Awake.
struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;
};

}  // namespace engine

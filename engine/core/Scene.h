#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class GameObject;

// A loaded scene: it owns the object trees under its roots.
class Scene {
  public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

    const std::string& name() const { return name_; }
    // -1 for scenes that are not in the build list (the persistent set, scratch scenes).
    int buildIndex() const { return buildIndex_; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }

  private:
    friend class Engine;
    friend class GameObject;
    std::string name_;
    int buildIndex_;
    std::vector<GameObject*> roots_;
};

// The scenes of the build, in build-index order: each is a builder that creates its objects.
class SceneRegistry {
  public:
    using Builder = std::function<void(Engine&)>;
    struct Entry {
        std::string name;
        Builder build;
    };

    // Returns the new scene's build index. A name may be registered once.
    int Add(std::string name, Builder build);
    // A second name for a scene of the build; loading by it names the loaded scene so.
    void AddAlias(std::string alias, int buildIndex);
    const Entry* Find(std::string_view name) const;
    const Entry* At(int buildIndex) const;
    int IndexOf(std::string_view name) const;
    int Count() const { return static_cast<int>(entries_.size()); }

  private:
    std::vector<Entry> entries_;
    std::vector<std::pair<std::string, int>> aliases_;
};

}  // namespace engine

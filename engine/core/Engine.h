#pragma once

#include "engine/app/Application.h"
#include "engine/core/Claims.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/StateValues.h"
#include "engine/core/Types.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/time/Async.h"
#include "engine/time/Clock.h"
#include "engine/time/Invoker.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/time/Task.h"
#include "engine/time/Time.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A subsystem that plugs into the frame (physics, audio, presentation). Hooks run at the
// points of the frame their names give.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}                    // after input
    virtual void Simulate(float /*fixedDelta*/) {}  // after FixedUpdate, once per physics step
    virtual void AfterSimulate() {}                 // contact callbacks of that step
    virtual void Present() {}                       // after LateUpdate
    // After a scene has been built and woken, within the load: work its new objects would
    // otherwise cost the first frame.
    virtual void SceneLoaded() {}
    // The end-of-frame flush is about to free this object (and, for each of its
    // components, ComponentDestroyed first).
    virtual void ObjectDestroyed(GameObject& /*object*/) {}
    virtual void ComponentDestroyed(Component& /*component*/) {}
};

// The engine: loaded scenes and their objects, the frame loop, the clocks and the
// schedulers, the preference store and the application facts. One per running game.
class Engine {
  public:
    struct Options {
        std::shared_ptr<Clock> clock;              // default: the system clock
        std::unique_ptr<PrefStore> prefs;          // default: an in-memory store
        std::unique_ptr<Application> application;  // default: headless facts
    };
    explicit Engine(Options options);
    Engine() : Engine(Options{}) {}
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- Objects -----------------------------------------------------------------------
    // A new root object in the active scene (or under `parent`).
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // Builds the prefab's tree under a root named "<prefab>(Clone)" and wakes it.
    GameObject* Instantiate(const Prefab& prefab, Vec3 position = Vec3(0.0f),
                            Quat rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f),
                            Transform* parent = nullptr);
    // Marks for destruction at the end of the frame (or after `delay` game seconds).
    void Destroy(Object* object, float delay = 0.0f);
    // Moves a root object (and its tree) to the set that survives scene loads.
    void DontDestroyOnLoad(GameObject* object);

    // Active objects only, over the loaded scenes and the persistent set. `Find` also takes
    // a path of names joined by '/'.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        VisitObjects(includeInactive, [&](GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        VisitObjects(includeInactive, [&](GameObject& go) {
            for (T* c : go.GetComponents<T>())
                found.push_back(c);
            return true;
        });
        return found;
    }
    size_t ObjectCount() const { return objects_.size(); }
    // Heap allocations the last Tick made on the main thread (a scene load's included).
    uint64_t lastFrameAllocations() const { return lastFrameAllocations_; }

    // ---- Scenes ------------------------------------------------------------------------
    SceneRegistry& sceneRegistry() { return registry_; }
    // Both load at the end of the frame, replacing every loaded scene but the persistent
    // set. Unknown names and indices are refused with an error line and false.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    // Loads at once; for start-up and tests, never from inside the frame.
    bool LoadSceneNow(std::string_view name);
    Scene& activeScene() { return *active_; }
    const Scene& activeScene() const { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    std::vector<Scene*> loadedScenes() const;
    // Where `scene` stands in loadedScenes() (its size when it is not loaded), with no list made.
    size_t LoadedSceneIndex(const Scene& scene) const;

    // ---- The frame ---------------------------------------------------------------------
    // Runs one frame with the real time the clock says has passed since the last one.
    void Tick();
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    // Scenes loaded so far; a frame that loads one spends time that is not the game's.
    uint64_t sceneLoadCount() const { return sceneLoads_; }
    // Tells the behaviours the game is closing and saves. The run loop stops on QuitRequested.
    void Shutdown();
    // Whether the last save of the store (on pause, scene change or quit) failed; a failed save
    // also shows the player a toast.
    bool LastSaveFailed() const { return lastSaveFailed_; }
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    // A registered system of type T, or null.
    template <typename T>
    T* FindSystem() const {
        for (EngineSystem* s : systems_)
            if (T* match = dynamic_cast<T*>(s))
                return match;
        return nullptr;
    }
    // The engine's own system of type T (built as T(Engine&, args...) on first use, registered,
    // and freed after every object), for per-engine services such as the UI events and audio.
    template <typename T, typename... Args>
    T& GetOrCreateSystem(Args&&... args) {
        if (T* found = FindSystem<T>())
            return *found;
        auto owned = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& system = *owned;
        ownedSystems_.push_back(std::move(owned));
        AddSystem(&system);
        return system;
    }

    // ---- Clocks and schedulers ---------------------------------------------------------
    const Time& time() const { return time_; }
    // Every write of the time scale takes a claim on the clock (an empty one when the scale is
    // refused). SetTimeScaleFor writes again for an earlier claim and lands only while no one
    // has written since: a delayed write never undoes a panel that stopped play meanwhile.
    Claim SetTimeScale(float scale);
    bool SetTimeScaleFor(Claim claim, float scale);
    Clock& clock() { return *clock_; }
    double RealNow() const { return clock_->Now() - clockStart_; }
    TaskScheduler& tasks() { return tasks_; }
    Invoker& invoker() { return invoker_; }
    AsyncScheduler& async() { return async_; }
    MainThreadQueue& mainThread() { return mainThread_; }

    // ---- Services ----------------------------------------------------------------------
    PrefStore& prefs() { return *prefs_; }
    Application& application() { return *application_; }
    Layers& layers() { return layers_; }
    Input& input() { return input_; }
    StateValues& states() { return states_; }

    // Internal: used by GameObject and Behaviour.
    void ObjectActivationChanged(GameObject& object);
    void BehaviourEnabledChanged(Behaviour& behaviour);
    void ComponentAdded(GameObject& object, Component& component);
    void Reparented(GameObject& object, Transform* oldParent);

  private:
    template <typename F>
    void VisitObjects(bool includeInactive, F&& visit) const {
        // In loadedScenes() order, with no list built: finds may run every frame.
        const auto visitScene = [&](const Scene& scene) {
            for (GameObject* root : scene.GetRootGameObjects())
                if (!VisitTree(*root, includeInactive, visit))
                    return false;
            return true;
        };
        for (const auto& scene : scenes_)
            if (scene.get() != persistent_ && !visitScene(*scene))
                return;
        visitScene(*persistent_);
    }
    template <typename F>
    static bool VisitTree(GameObject& go, bool includeInactive, F& visit) {
        if (!includeInactive && !go.activeInHierarchy())
            return true;
        if (!go.IsPendingDestroy() && !visit(go))
            return false;
        for (Transform* child : go.transform().children_)
            if (!VisitTree(child->gameObject(), includeInactive, visit))
                return false;
        return true;
    }

    // Calls `call` on every live behaviour that has started, in order, guarding each call.
    template <typename F>
    void CallLive(const char* hook, F&& call);
    template <typename F>
    void ForEachSystem(F&& call);
    void Propagate(GameObject& object, bool parentActive);
    void GoLive(Behaviour& b);
    void GoDead(Behaviour& b);
    void RunStarts();
    void FixedSteps();
    void EndOfFrame();
    void FlushDestroyed();
    void DestroyTree(GameObject& object);
    void FreeTree(GameObject& object);
    void DestroyComponentNow(Component& component);
    void DoLoadScene(int buildIndex, const std::string& name);
    void BuildInto(Scene& scene, const SceneRegistry::Entry& entry);
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction();
    void SetRootScene(GameObject& object, Scene* scene);
    void SaveStore(const char* why);

    std::shared_ptr<Clock> clock_;
    double clockStart_ = 0.0;
    double lastFrameReal_ = 0.0;
    uint64_t lastFrameAllocations_ = 0;
    Time time_;
    ClaimSlot timeScaleClaims_;
    double fixedAccumulator_ = 0.0;
    TaskScheduler tasks_;
    Invoker invoker_;
    AsyncScheduler async_;
    MainThreadQueue mainThread_;
    Layers layers_;
    Input input_;
    StateValues states_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<Application> application_;
    SceneRegistry registry_;

    std::vector<std::unique_ptr<Scene>> scenes_;  // [0] is the persistent set
    Scene* persistent_ = nullptr;
    Scene* active_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> objects_;

    std::vector<Behaviour*> live_;  // active-and-enabled behaviours; null holes are compacted
    bool liveHoles_ = false;
    int iterating_ = 0;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Ref<Behaviour>> startBatch_;    // RunStarts' round, traded with pendingStart_
    std::vector<Ref<GameObject>> propagating_;  // Propagate's children, level after level

    struct DelayedDestroy {
        Handle target;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<Handle> destroyQueue_;
    std::optional<std::pair<int, std::string>> requestedScene_;  // build index, name
    int constructionDepth_ = 0;
    std::vector<Ref<GameObject>> constructed_;
    std::vector<EngineSystem*> systems_;
    std::vector<EngineSystem*> systemsWalked_;
    bool walkingSystems_ = false;
    bool paused_ = false;
    uint64_t sceneLoads_ = 0;
    bool shutDown_ = false;
    bool lastSaveFailed_ = false;
    // Last, so they go first when the members are torn down (the objects are freed by then).
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
};

}  // namespace engine

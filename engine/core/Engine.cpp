/*
 * Owns the game objects and scenes and drives behaviours through their lifecycle, one Tick per
 * frame. Activation changes go through Propagate, which wakes behaviours and moves them on or off
 * the live list with GoLive and GoDead; CallLive walks that list for the per-frame hooks. Destroy
 * and LoadScene only queue their work, and EndOfFrame carries it out after everything has run and
 * been presented. Since a hook may destroy or move objects, walks that call hooks hold handles or
 * indexes and check again after each call.
 */
#include "engine/core/Engine.h"

#include "engine/app/Application.h"
#include "engine/app/DeveloperActions.h"
#include "engine/core/HeapCounter.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Slack for comparing summed times: a total that rounding leaves a hair short of a step or a due
// time would otherwise wait another frame.
constexpr double kStepEpsilon = 1e-9;

// Runs one lifecycle hook; a failing behaviour is logged and the frame goes on.
template <typename F>
void Guarded(Behaviour& b, const char* hook, F&& call) {
    // Only exceptions derived from std::exception stop here.
    try {
        call();
    } catch (const std::exception& e) {
        log::Error("{} of '{}' failed: {}", hook, b.name(), e.what());
    }
}

}  // namespace

template <typename F>
void Engine::CallLive(const char* hook, F&& call) {
    // While this is above 0, EndOfFrame does not compact `live_`, so the positions used by the
    // walk stay right.
    ++iterating_;
    const size_t count = live_.size();  // behaviours that go live meanwhile wait a pass
    for (size_t i = 0; i < count; ++i) {
        // Read by index on each turn: a hook may append to the list and move its storage, and
        // GoDead leaves null in the slot of a behaviour that goes down.
        Behaviour* b = live_[i];
        if (b && b->started_)
            Guarded(*b, hook, [&] { call(*b); });
    }
    --iterating_;
}

template <typename F>
void Engine::ForEachSystem(F&& call) {
    // Over a copy, since a system may add or remove systems; the copy is kept between frames
    // so the frame allocates nothing (a nested walk takes a copy of its own).
    if (walkingSystems_) {
        for (EngineSystem* s : std::vector<EngineSystem*>(systems_))
            call(*s);
        return;
    }
    walkingSystems_ = true;
    // A system removed during the walk is still called in it, so it has to outlive the walk; one
    // added waits for the next.
    systemsWalked_.assign(systems_.begin(), systems_.end());
    for (EngineSystem* s : systemsWalked_)
        call(*s);
    walkingSystems_ = false;
}

Engine::Engine(Options options)
    : clock_(options.clock ? std::move(options.clock) : std::make_shared<SystemClock>()),
      clockStart_(clock_->Now()),
      tasks_(time_, [this] { return RealNow(); }),
      invoker_(time_),
      async_([this] { return RealNow(); }),
      prefs_(options.prefs ? std::move(options.prefs) : PrefStore::InMemory()),
      application_(options.application ? std::move(options.application)
                                       : std::make_unique<Application>()) {
    PlayerPrefs::Bind(prefs_.get());
    // Two scenes exist from the start, so objects can be created before the first load. The scenes
    // are held by pointer, which keeps `persistent_` and `active_` valid when the vector grows.
    scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -1));
    persistent_ = scenes_.back().get();
    scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
    active_ = scenes_.back().get();
}

Engine::~Engine() {
    // Quit hooks and the last save run first, while the objects still exist.
    Shutdown();
    // Tear down the scenes with their callbacks, the persistent set last.
    for (int pass = 0; pass < 2; ++pass)
        for (auto& scene : scenes_) {
            // Pass 0 skips the persistent scene and pass 1 skips the others.
            if ((scene.get() == persistent_) != (pass == 1))
                continue;
            std::vector<Ref<GameObject>> roots(scene->roots_.begin(), scene->roots_.end());
            for (auto& root : roots)
                if (GameObject* go = root.Get())
                    DestroyTree(*go);
        }
    FlushDestroyed();
    tasks_.StopAll();
    PlayerPrefs::Unbind(prefs_.get());
}

// ---- Objects ---------------------------------------------------------------------------

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
    // A child joins its parent's scene, which need not be the active one.
    Scene& scene = parent ? parent->gameObject().scene() : *active_;
    std::unique_ptr<GameObject> owned(new GameObject(*this, scene, std::move(name)));
    GameObject* go = owned.get();
    // Lets FreeTree take the object out of the store without a search.
    go->storeIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        go->transform_.parent_ = parent;
        parent->children_.push_back(&go->transform_);
    } else {
        scene.roots_.push_back(go);
    }
    // Under construction the object stays asleep and is only noted for EndConstruction; otherwise
    // it wakes right here, before it has any components, and ComponentAdded wakes those one by
    // one.
    if (constructionDepth_ > 0) {
        go->constructing_ = true;
        constructed_.emplace_back(go);
    } else {
        Propagate(*go, parent ? parent->gameObject().activeInHierarchy() : true);
    }
    return go;
}

GameObject* Engine::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                                Transform* parent) {
    // Everything `build` makes stays asleep until EndConstruction, so an Awake finds the whole
    // prefab in place.
    BeginConstruction();
    GameObject* root = CreateGameObject(prefab.name + "(Clone)", parent);
    root->transform().SetPositionAndRotation(position, rotation);
    try {
        // If this throws, whatever was built so far is kept, woken and returned.
        if (prefab.build)
            prefab.build(*root);
    } catch (const std::exception& e) {
        log::Error("Building prefab '{}' failed: {}", prefab.name, e.what());
    }
    EndConstruction();
    return root;
}

void Engine::EndConstruction() {
    // Only the outermost construction wakes anything: a prefab instantiated inside a scene's build
    // sleeps until the scene is complete.
    if (--constructionDepth_ > 0)
        return;
    std::vector<Ref<GameObject>> built;
    // Taken out of the member first, because an Awake below may begin a construction of its own.
    built.swap(constructed_);
    for (auto& ref : built)
        if (GameObject* go = ref.Get())
            go->constructing_ = false;
    // Parents wake before their children; the order of the list does not matter because a
    // child whose parent is still asleep is left for the parent's walk.
    for (auto& ref : built)
        if (GameObject* go = ref.Get()) {
            Transform* parent = go->transform_.parent_;
            Propagate(*go, parent ? parent->gameObject().activeInHierarchy_ : true);
        }
}

void Engine::Destroy(Object* object, float delay) {
    if (!object)
        return;
    if (dynamic_cast<Transform*>(object)) {
        log::Error("Destroying a transform is not allowed; destroy its game object instead");
        return;
    }
    if (delay > 0.0f) {
        // Due in game time: a delay of 2 asked for at time 10 falls due at 12, and not at all
        // while the time scale is 0. Only the handle is kept, so the object may go earlier by
        // another way.
        delayedDestroy_.push_back(DelayedDestroy{object->handle(), time_.time + delay});
        return;
    }
    // Queues an object once, however often it is destroyed in a frame.
    if (object->pendingDestroy_)
        return;
    object->pendingDestroy_ = true;
    destroyQueue_.push_back(object->handle());
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object)
        return;
    if (object->transform_.parent_) {
        log::Warn("DontDestroyOnLoad only works for root objects: '{}' has a parent",
                  object->name());
        return;
    }
    if (&object->scene() == persistent_)
        return;
    auto& roots = object->scene_->roots_;
    roots.erase(std::find(roots.begin(), roots.end(), object));
    persistent_->roots_.push_back(object);
    SetRootScene(*object, persistent_);
}

void Engine::SetRootScene(GameObject& object, Scene* scene) {
    // Each object stores its own scene, so the whole subtree has to be rewritten.
    object.scene_ = scene;
    for (Transform* child : object.transform_.children_)
        SetRootScene(child->gameObject(), scene);
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
    // A slash makes this a path from a root: "Room/Door" looks for Door under an active root named
    // Room, and "/Player" matches roots only. The persistent scene is searched last.
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        while (!path.empty() && path.front() == '/')
            path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest =
            slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (Scene* scene : loadedScenes())
            for (GameObject* root : scene->roots_) {
                if (root->name() != rootName || !root->activeInHierarchy())
                    continue;
                if (rest.empty())
                    return root;
                if (Transform* t = root->transform_.Find(rest))
                    if (t->gameObject().activeInHierarchy())
                        return &t->gameObject();
            }
        return nullptr;
    }
    GameObject* found = nullptr;
    VisitObjects(false, [&](GameObject& go) {
        if (go.name() == nameOrPath)
            found = &go;
        return found == nullptr;
    });
    return found;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    VisitObjects(false, [&](GameObject& go) {
        if (go.CompareTag(tag))
            found = &go;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    VisitObjects(false, [&](GameObject& go) {
        if (go.CompareTag(tag))
            found.push_back(&go);
        return true;
    });
    return found;
}

// ---- Activation and the lifecycle ------------------------------------------------------

void Engine::ObjectActivationChanged(GameObject& object) {
    Transform* parent = object.transform_.parent_;
    Propagate(object, parent ? parent->gameObject().activeInHierarchy_ : true);
}

void Engine::Propagate(GameObject& go, bool parentActive) {
    // A root is treated as having an active parent. If the result has not changed the walk ends
    // here, since the children already agree with it.
    const bool active = go.activeSelf_ && parentActive && !go.constructing_;
    if (active == go.activeInHierarchy_)
        return;
    go.activeInHierarchy_ = active;
    if (active) {
        go.everActive_ = true;
        // By index: Awake may add components, which wake on their own.
        for (size_t i = 0; i < go.components_.size(); ++i) {
            if (go.activeInHierarchy_ != active)
                return;  // a callback switched it off again
            auto* b = dynamic_cast<Behaviour*>(go.components_[i].get());
            if (!b || b->IsPendingDestroy())
                continue;
            // Marked before the call, so a walk started from inside Awake does not wake the
            // behaviour twice.
            if (!b->awoken_) {
                b->awoken_ = true;
                Guarded(*b, "Awake", [b] { b->Awake(); });
            }
            // All tested after Awake, which may have switched the object off, disabled the
            // behaviour or already brought it live.
            if (go.activeInHierarchy_ && b->enabled_ && !b->live_)
                GoLive(*b);
        }
    } else {
        for (size_t i = 0; i < go.components_.size(); ++i) {
            if (go.activeInHierarchy_ != active)
                return;
            auto* b = dynamic_cast<Behaviour*>(go.components_[i].get());
            if (!b)
                continue;
            // Done for behaviours that are not live too, because a disabled one may still own
            // running coroutines.
            tasks_.StopOwnedBy(b->handle());
            if (b->live_)
                GoDead(*b);
        }
    }
    if (go.activeInHierarchy_ != active)
        return;
    // The children are held by handle (a callback may destroy or move them) on one list that
    // every level of the walk shares, each level its own stretch at the end, so switching a
    // tree on or off allocates nothing once the list has grown.
    const size_t first = propagating_.size();
    for (Transform* child : go.transform_.children_)
        propagating_.emplace_back(&child->gameObject());
    const size_t last = propagating_.size();
    for (size_t i = first; i < last; ++i) {
        GameObject* child = propagating_[i].Get();
        // A child that was moved away in the meantime is skipped; Reparented has already run its
        // own walk for it.
        if (child && child->transform_.parent_ == &go.transform_)
            Propagate(*child, go.activeInHierarchy_);
    }
    // Deeper levels have removed their stretches by now, so this drops only this level's and
    // leaves the callers' entries alone.
    propagating_.erase(propagating_.begin() + static_cast<long>(first), propagating_.end());
}

void Engine::GoLive(Behaviour& b) {
    // The slot and the flags are settled before OnEnable runs, so a hook that disables the
    // behaviour again finds a valid index to clear.
    b.live_ = true;
    b.liveIndex_ = static_cast<uint32_t>(live_.size());
    live_.push_back(&b);
    // A behaviour switched off and on before its Start is still queued, and the flag keeps it from
    // being queued twice.
    if (!b.started_ && !b.pendingStart_) {
        b.pendingStart_ = true;
        pendingStart_.emplace_back(&b);
    }
    Guarded(b, "OnEnable", [&b] { b.OnEnable(); });
}

void Engine::GoDead(Behaviour& b) {
    b.live_ = false;
    // Emptied rather than erased, so the other behaviours' stored indexes stay correct until
    // EndOfFrame compacts the list.
    live_[b.liveIndex_] = nullptr;
    liveHoles_ = true;
    Guarded(b, "OnDisable", [&b] { b.OnDisable(); });
}

void Engine::BehaviourEnabledChanged(Behaviour& b) {
    // On a sleeping object the flag alone is enough: Propagate reads it when the object wakes.
    if (!b.gameObject().activeInHierarchy_ || !b.awoken_ || b.IsPendingDestroy())
        return;
    if (b.enabled_ && !b.live_)
        GoLive(b);
    else if (!b.enabled_ && b.live_)
        GoDead(b);
}

void Engine::ComponentAdded(GameObject& go, Component& component) {
    auto* b = dynamic_cast<Behaviour*>(&component);
    // Components added to an inactive object, or to one under construction, get their Awake later
    // from Propagate.
    if (!b || !go.activeInHierarchy_)
        return;
    b->awoken_ = true;
    Guarded(*b, "Awake", [b] { b->Awake(); });
    if (go.activeInHierarchy_ && b->enabled_ && !b->live_ && !b->IsPendingDestroy())
        GoLive(*b);
}

void Engine::Reparented(GameObject& go, Transform* oldParent) {
    Transform* parent = go.transform_.parent_;
    // No old parent means the object was a root. It must leave the root list before SetRootScene
    // changes which scene it points to.
    if (!oldParent) {
        auto& roots = go.scene_->roots_;
        roots.erase(std::find(roots.begin(), roots.end(), &go));
    }
    if (parent) {
        SetRootScene(go, parent->gameObject().scene_);
    } else {
        // An object that leaves its parent becomes a root of the scene it was already in.
        go.scene_->roots_.push_back(&go);
    }
    Propagate(go, parent ? parent->gameObject().activeInHierarchy_ : true);
}

void Engine::RunStarts() {
    // Starts may create behaviours that need a Start of their own in the same pass.
    // The two lists trade places and keep their room, so a frame with Starts allocates nothing.
    for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
        // At most 64 rounds run. Whatever is still queued then stays in `pendingStart_` for the
        // next call, so Starts that keep creating behaviours cannot hold up the frame forever.
        startBatch_.clear();
        startBatch_.swap(pendingStart_);
        for (size_t i = 0; i < startBatch_.size(); ++i) {
            Behaviour* b = startBatch_[i].Get();
            if (!b)
                continue;
            // Cleared even when Start is skipped below, which lets GoLive queue the behaviour
            // again.
            b->pendingStart_ = false;
            if (!b->live_ || b->started_)
                continue;  // queued again when it is next enabled
            b->started_ = true;
            Guarded(*b, "Start", [b] { b->Start(); });
        }
    }
    startBatch_.clear();
}

// ---- The frame -------------------------------------------------------------------------

void Engine::Tick() {
    const uint64_t allocationsBefore = heap::AllocationsOnThisThread();
    const double now = RealNow();
    // A clock that steps backwards counts as no time passing.
    const double realDelta = std::max(0.0, now - lastFrameReal_);
    lastFrameReal_ = now;
    ++time_.frameCount;

    // Limits what a stall costs: with a maximum of 0.1, a frame that took 3 seconds advances the
    // game by 0.1.
    const float unscaled = static_cast<float>(std::min<double>(realDelta, time_.maximumDeltaTime));
    input_.BeginFrame(unscaled);  // axis smoothing runs on real time
    for (uint64_t overlay : input_.overlayCloses())
        application_->overlays().RequestClose(overlay);
    // Copied, so an action that changes the input's list does not disturb the loop.
    for (const std::string& action : std::vector<std::string>(input_.developerActions()))
        if (!DeveloperActions::Run(*this, action))
            log::Warn("no developer action {} here", action);
    ForEachSystem([](EngineSystem& s) { s.BeginFrame(); });

    time_.unscaledDeltaTime = unscaled;
    // At a time scale of 0.5, a real 0.02 becomes 0.01 of game time. `realtimeSinceStartup` below
    // is neither scaled nor capped.
    time_.deltaTime = unscaled * time_.timeScale;
    time_.realtimeSinceStartup = now;
    time_.unscaledTime += unscaled;
    time_.time += time_.deltaTime;
    time_.timeSinceLevelLoad += time_.deltaTime;

    // Runs ahead of Update, which therefore sees this frame's simulation results.
    FixedSteps();

    RunStarts();
    // Behaviours enabled during the pass update from the next frame.
    CallLive("Update", [](Behaviour& b) { b.Update(); });

    // Resumed tasks, due calls and main-thread work run between the two passes, so LateUpdate sees
    // what they changed.
    tasks_.ResumeFrame();
    invoker_.RunDue();
    async_.ResumeDue();
    mainThread_.Drain();

    CallLive("LateUpdate", [](Behaviour& b) { b.LateUpdate(); });

    ForEachSystem([](EngineSystem& s) { s.Present(); });
    application_->Update(unscaled);
    // Last, so objects destroyed during the frame are still there for Present.
    EndOfFrame();
    lastFrameAllocations_ = heap::AllocationsOnThisThread() - allocationsBefore;
}

void Engine::FixedSteps() {
    // Each step overwrites the delta and the time with its own values; these copies put the
    // frame's back afterwards.
    const float frameDelta = time_.deltaTime;
    const double frameTime = time_.time;
    fixedAccumulator_ += frameDelta;
    // The small subtraction keeps a ratio that rounding lifts just above 5 from being raised to 6
    // steps.
    const int maxSteps =
        static_cast<int>(std::ceil(time_.maximumDeltaTime / time_.fixedDeltaTime - 1e-6));
    int steps = 0;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and leaves 0.01 for the next
    // frame.
    while (fixedAccumulator_ + kStepEpsilon >= time_.fixedDeltaTime) {
        if (steps == maxSteps) {
            fixedAccumulator_ = 0.0;  // time owed beyond the cap is dropped, not carried
            break;
        }
        ++steps;
        fixedAccumulator_ -= time_.fixedDeltaTime;
        // Behaviours created in the previous step get their Start before their first FixedUpdate.
        RunStarts();
        time_.inFixedTimeStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.time = time_.fixedTime;  // inside a step, game time is the step's time
        tasks_.BeginFixedStep();
        CallLive("FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
        const float step = time_.fixedDeltaTime;
        // Every system finishes its Simulate before the first AfterSimulate, and tasks waiting on
        // the fixed step resume after both.
        ForEachSystem([step](EngineSystem& s) { s.Simulate(step); });
        ForEachSystem([](EngineSystem& s) { s.AfterSimulate(); });
        tasks_.ResumeFixed();
        time_.inFixedTimeStep = false;
        time_.deltaTime = frameDelta;
        time_.time = frameTime;
    }
}

void Engine::EndOfFrame() {
    for (size_t i = 0; i < delayedDestroy_.size();) {
        if (time_.time + kStepEpsilon >= delayedDestroy_[i].due) {
            Object* target = ObjectDB::Resolve(delayedDestroy_[i].target);
            // Removed before Destroy is called, and `i` stays put because the next entry slides
            // into its place. A target that is already gone resolves to null, which Destroy
            // ignores.
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
            Destroy(target);
        } else {
            ++i;
        }
    }
    FlushDestroyed();
    if (requestedScene_) {
        // Copied and cleared before the load, so a LoadScene made while the new scene is built
        // stays requested for the next frame.
        auto [index, name] = *requestedScene_;
        requestedScene_.reset();
        DoLoadScene(index, name);
    }
    if (liveHoles_ && iterating_ == 0) {
        // GoDead and FreeTree clear slots by `liveIndex_`, so every survivor has to be renumbered
        // after the holes are closed.
        std::erase(live_, nullptr);
        for (size_t i = 0; i < live_.size(); ++i)
            live_[i]->liveIndex_ = static_cast<uint32_t>(i);
        liveHoles_ = false;
    }
}

void Engine::FlushDestroyed() {
    // OnDestroy may destroy more; those go in the same flush.
    while (!destroyQueue_.empty()) {
        std::vector<Handle> batch;
        batch.swap(destroyQueue_);
        for (Handle h : batch) {
            // An object may already have gone with a tree destroyed earlier in the batch.
            Object* o = ObjectDB::Resolve(h);
            if (!o)
                continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyTree(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(*c);
        }
    }
}

namespace {
void CollectTree(GameObject& go, std::vector<Ref<GameObject>>& out) {
    // Parents come before their children, and the entries are Refs because the hooks run over this
    // list may free some of them.
    out.emplace_back(&go);
    for (Transform* child : go.transform().children())
        CollectTree(child->gameObject(), out);
}
}  // namespace

void Engine::DestroyTree(GameObject& root) {
    root.pendingDestroy_ = true;
    std::vector<Ref<GameObject>> tree;
    CollectTree(root, tree);
    // Disable first, then OnDestroy, as if the tree were deactivated and then removed.
    for (auto& ref : tree) {
        GameObject* go = ref.Get();
        if (!go)
            continue;
        go->pendingDestroy_ = true;
        // Set before the hooks run, so an OnDisable that enables its behaviour again has no
        // effect: BehaviourEnabledChanged returns early on an inactive object.
        go->activeInHierarchy_ = false;
        for (size_t i = 0; i < go->components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(go->components_[i].get()); b && b->live_)
                GoDead(*b);
    }
    for (auto& ref : tree) {
        GameObject* go = ref.Get();
        if (!go)
            continue;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
            if (!b)
                continue;
            if (b->awoken_) {
                b->awoken_ = false;  // OnDestroy once, and only after an Awake
                Guarded(*b, "OnDestroy", [b] { b->OnDestroy(); });
            }
        }
    }
    // A hook may have caused this very tree to be freed, for example by loading a scene at once.
    if (!ObjectDB::Resolve(root.handle()))
        return;
    Transform* parent = root.transform_.parent_;
    // Unlinked before it is freed, so neither the parent nor the scene keeps a pointer to it.
    if (parent) {
        root.transform_.DetachFromParent();
    } else {
        auto& roots = root.scene_->roots_;
        roots.erase(std::find(roots.begin(), roots.end(), &root));
    }
    FreeTree(root);
}

void Engine::FreeTree(GameObject& go) {
    // Children go first, while the parent they point to still exists.
    for (Transform* child : go.transform().children())
        FreeTree(child->gameObject());
    for (auto& c : go.components_) {
        // Systems are told while the component is still whole, so they can drop what they hold
        // about it.
        for (EngineSystem* s : systems_)
            s->ComponentDestroyed(*c);
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            // Still live only if a hook switched it on after DestroyTree's disabling pass; its
            // slot is cleared without another OnDisable.
            if (b->live_) {
                b->live_ = false;
                live_[b->liveIndex_] = nullptr;
                liveHoles_ = true;
            }
            tasks_.StopOwnedBy(b->handle());
            invoker_.Cancel(b->handle());
            async_.DropOwnedBy(b->handle());
        }
    }
    for (EngineSystem* s : systems_)
        s->ObjectDestroyed(go);
    async_.DropOwnedBy(go.handle());
    // Swap-remove from the store; the unique_ptr frees the object and its components.
    const size_t index = go.storeIndex_;
    // Removing index 1 of 4 moves the last object into slot 1 and sets its index to 1. `owned`
    // keeps the removed object alive until the function returns.
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->storeIndex_ = index;
    }
    objects_.pop_back();
}

void Engine::DestroyComponentNow(Component& component) {
    GameObject& go = component.gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        if (b->live_)
            GoDead(*b);
        if (b->awoken_) {
            b->awoken_ = false;
            Guarded(*b, "OnDestroy", [b] { b->OnDestroy(); });
        }
        // OnDestroy may have led to the component being freed, so nothing of it is touched before
        // this test.
        if (!ObjectDB::Resolve(component.handle()))
            return;
        if (b->live_) {  // re-enabled by its own OnDestroy
            b->live_ = false;
            live_[b->liveIndex_] = nullptr;
            liveHoles_ = true;
        }
        tasks_.StopOwnedBy(b->handle());
        invoker_.Cancel(b->handle());
        async_.DropOwnedBy(b->handle());
    }
    for (EngineSystem* s : systems_)
        s->ComponentDestroyed(component);
    auto& list = go.components_;
    // The object owns its components, so erasing the entry is what frees this one.
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it != list.end())
        list.erase(it);
}

// ---- Scenes ----------------------------------------------------------------------------

std::vector<Scene*> Engine::loadedScenes() const {
    // The persistent scene sits first in `scenes_` but is returned last; LoadedSceneIndex numbers
    // the scenes in this same order.
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        if (s.get() != persistent_)
            out.push_back(s.get());
    out.push_back(persistent_);
    return out;
}

size_t Engine::LoadedSceneIndex(const Scene& scene) const {
    // With one scene loaded, that scene is 0, the persistent one 1 and an unknown scene 2.
    size_t index = 0;
    for (const auto& s : scenes_)
        if (s.get() != persistent_) {
            if (s.get() == &scene)
                return index;
            ++index;
        }
    // The persistent set comes last; anything else is past the end.
    return &scene == persistent_ ? index : index + 1;
}

bool Engine::LoadScene(std::string_view name) {
    int index = registry_.IndexOf(name);
    if (index < 0) {
        log::Error("Scene '{}' couldn't be loaded because it is not in the build", name);
        return false;
    }
    // Only noted here, and EndOfFrame does the load. A second request in the same frame replaces
    // the first.
    requestedScene_.emplace(index, std::string(name));
    return true;
}

bool Engine::LoadScene(int buildIndex) {
    if (!registry_.At(buildIndex)) {
        log::Error("Scene with build index {} couldn't be loaded: the build has {} scenes",
                   buildIndex, registry_.Count());
        return false;
    }
    requestedScene_.emplace(buildIndex, registry_.At(buildIndex)->name);
    return true;
}

bool Engine::LoadSceneNow(std::string_view name) {
    int index = registry_.IndexOf(name);
    if (index < 0) {
        log::Error("Scene '{}' couldn't be loaded because it is not in the build", name);
        return false;
    }
    // The current scene is torn down before this returns, so the caller must not go on using
    // pointers into it.
    DoLoadScene(index, std::string(name));
    return true;
}

void Engine::DoLoadScene(int buildIndex, const std::string& name) {
    const SceneRegistry::Entry* entry = registry_.At(buildIndex);
    if (!entry)
        return;
    // Comes before the teardown, so anything OnDestroy hooks store during the unload waits for a
    // later save.
    SaveStore("scene change");
    for (auto& scene : scenes_) {
        if (scene.get() == persistent_)
            continue;
        std::vector<Ref<GameObject>> roots(scene->roots_.begin(), scene->roots_.end());
        for (auto& root : roots)
            if (GameObject* go = root.Get())
                DestroyTree(*go);
    }
    FlushDestroyed();
    // Objects created by OnDestroy during the unload went into the dying scenes: drop them.
    for (auto& scene : scenes_) {
        if (scene.get() == persistent_)
            continue;
        // Repeats until the list is empty, because each teardown may add another root.
        while (!scene->roots_.empty())
            DestroyTree(*scene->roots_.front());
    }
    std::erase_if(scenes_, [this](const auto& s) { return s.get() != persistent_; });
    scenes_.push_back(std::make_unique<Scene>(name, buildIndex));
    // Between the erase above and this line `active_` points to a scene that is gone, so no object
    // may be created there.
    active_ = scenes_.back().get();
    time_.timeSinceLevelLoad = 0.0;
    log::Info("Loading scene '{}'", name);
    ++sceneLoads_;
    BeginConstruction();
    try {
        // If the build throws, the objects made so far stay and are woken below.
        entry->build(*this);
    } catch (const std::exception& e) {
        log::Error("Building scene '{}' failed: {}", name, e.what());
    }
    EndConstruction();
    // Sent after EndConstruction, so systems find the scene's objects already awake.
    ForEachSystem([](EngineSystem& s) { s.SceneLoaded(); });
    // The time a load takes is not the game's: the next frame starts from here.
    lastFrameReal_ = RealNow();
}

// ---- Application -----------------------------------------------------------------------

void Engine::SetApplicationPaused(bool paused) {
    if (paused_ == paused)
        return;
    paused_ = paused;
    input_.ReportAppPause(paused);
    // Works on a copy of handles, and each behaviour is checked for being live just before its
    // call, since an earlier hook may have disabled or destroyed it.
    std::vector<Ref<Behaviour>> targets(live_.begin(), live_.end());
    for (auto& ref : targets)
        if (Behaviour* b = ref.Get(); b && b->live_)
            Guarded(*b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
    // Saved after the hooks, so what they stored on pausing is included.
    if (paused)
        SaveStore("pause");
}

void Engine::Shutdown() {
    if (shutDown_)
        return;
    // Set first, so the destructor's call does nothing when the program has already shut the
    // engine down.
    shutDown_ = true;
    std::vector<Ref<Behaviour>> targets(live_.begin(), live_.end());
    for (auto& ref : targets)
        if (Behaviour* b = ref.Get(); b && b->live_)
            Guarded(*b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
    SaveStore("quit");
}

void Engine::SaveStore(const char* why) {
    lastSaveFailed_ = !prefs_->Save();
    if (lastSaveFailed_) {
        log::Error("Saved progress could not be written on {}", why);
        application_->ShowToast("Your progress could not be saved", 4.0f);
    }
}

namespace {

bool TimeScaleAllowed(float scale) {
    // NaN fails the comparison and infinity fails the second test; 0 is allowed and freezes game
    // time.
    if (scale >= 0.0f && std::isfinite(scale))
        return true;
    log::Error("Time scale {} is out of range; it must be 0 or more", scale);
    return false;
}

}  // namespace

Claim Engine::SetTimeScale(float scale) {
    // A refused scale returns the empty claim, which never holds, and leaves the present holder in
    // place.
    if (!TimeScaleAllowed(scale))
        return {};
    time_.timeScale = scale;
    return timeScaleClaims_.Take();
}

bool Engine::SetTimeScaleFor(Claim claim, float scale) {
    // If one writer took claim 2 and another then took 3, a late write with 2 is turned down here.
    // The claim is tested first, so an outdated writer logs no range error.
    if (!timeScaleClaims_.Holds(claim) || !TimeScaleAllowed(scale))
        return false;
    time_.timeScale = scale;  // the writer keeps its claim
    return true;
}

void Engine::AddSystem(EngineSystem* system) {
    // Null and repeated systems are ignored, and the order of adding is the order of calling. Only
    // the pointer is kept, so a system has to be removed before it is destroyed.
    if (system && std::find(systems_.begin(), systems_.end(), system) == systems_.end())
        systems_.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(systems_, system);
}

}  // namespace engine

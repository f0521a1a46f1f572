#pragma once

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::testing {

// A small world for a test: an engine on a manual clock with an in-memory store. Frames
// are stepped by hand; nothing sleeps. Its navigation bakes are stepped by hand too
// (engine::NavBakeWorker::Step).
class EngineFixture : public ::testing::Test {
  protected:
    EngineFixture();
    ~EngineFixture() override;
    // The engine goes first, while the test's own members (journals, counters) still exist.
    void TearDown() override { engine.reset(); }

    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr uint32_t kSeed = 1;

    // Advances the clock by `seconds` of real time, then runs one frame.
    void StepFrame(double seconds = kFrame);
    void StepFrames(int count, double seconds = kFrame);
    // Runs frames of `frame` seconds until `seconds` of real time have passed.
    void RunFor(double seconds, double frame = kFrame);
    // Real time passes with no frame (the next frame sees it, clamped for game time).
    void AdvanceRealTime(double seconds) { clock->Advance(seconds); }

    // Input as the desktop or a script would give it; it takes effect on the next frame.
    void PressKey(const std::string& key);  // down for one frame, then up
    void SetKey(const std::string& key, bool down) { engine->input().SetKey(key, down); }
    void SetAxis(const std::string& axis, float value) { engine->input().SetAxis(axis, value); }
    void SetPointer(Vec2 position, bool down) { engine->input().SetPointer(position, down); }

    GameObject* Create(const std::string& name, Transform* parent = nullptr) {
        return engine->CreateGameObject(name, parent);
    }

    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<Engine> engine;
};

// Records lifecycle calls as "<tag>.<Hook>" into a shared journal.
class Journal {
  public:
    void Add(std::string entry) { entries_.push_back(std::move(entry)); }
    const std::vector<std::string>& entries() const { return entries_; }
    void Clear() { entries_.clear(); }
    size_t Count(const std::string& entry) const;

  private:
    std::vector<std::string> entries_;
};

class Recorder : public Behaviour {
  public:
    Recorder(Journal& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

    int updates = 0, fixedUpdates = 0, lateUpdates = 0;

  protected:
    void Awake() override { journal_.Add(tag_ + ".Awake"); }
    void OnEnable() override { journal_.Add(tag_ + ".OnEnable"); }
    void Start() override { journal_.Add(tag_ + ".Start"); }
    void Update() override {
        if (updates++ == 0)
            journal_.Add(tag_ + ".Update");
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void LateUpdate() override { ++lateUpdates; }
    void OnDisable() override { journal_.Add(tag_ + ".OnDisable"); }
    void OnDestroy() override { journal_.Add(tag_ + ".OnDestroy"); }
    void OnApplicationPause(bool paused) override {
        journal_.Add(tag_ + (paused ? ".Pause" : ".Resume"));
    }

  private:
    Journal& journal_;
    std::string tag_;
};

}  // namespace engine::testing

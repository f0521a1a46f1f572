#include "app/DemoScene.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"

namespace citydrive {
namespace {

using namespace engine;

// Turns at a steady rate in game time and counts physics steps.
class Spinner : public Behaviour {
  public:
    int steps = 0;

  protected:
    void Start() override { log::Info("demo: spinner starts at frame {}", time().frameCount); }
    void FixedUpdate() override { ++steps; }
    void Update() override { transform().Rotate(Vec3(0, 90.0f * time().deltaTime, 0)); }
};

// Reports once a second through a call scheduled by name, and slows the clock for a while.
class Reporter : public Behaviour {
  public:
    Reporter() {
        Method("Report", [this] { Report(); });
    }

  protected:
    void Start() override {
        InvokeRepeating("Report", 1.0f, 1.0f);
        StartCoroutine(SlowMotion());
    }
    void OnDestroy() override {
        log::Info("demo: {} frames, game time {:.2f} s, real time {:.2f} s", time().frameCount,
                  time().time, time().realtimeSinceStartup);
    }

  private:
    void Report() {
        auto* spinner = engine().FindObjectOfType<Spinner>();
        log::Info("demo: t={:.2f} s, frame {}, physics steps {}, yaw {:.0f}", time().time,
                  time().frameCount, spinner ? spinner->steps : 0,
                  spinner ? spinner->transform().eulerAngles().y : 0.0f);
    }
    Task SlowMotion() {
        co_await WaitForSeconds(2.0);
        log::Info("demo: slow motion (time scale 0.25) for one real second");
        engine().SetTimeScale(0.25f);
        co_await WaitForSecondsRealtime(1.0);
        engine().SetTimeScale(1.0f);
        log::Info("demo: back to normal speed");
    }
};

// Counts runs in the saved store, so a second run shows that progress was kept.
class RunCounter : public Behaviour {
  protected:
    void Awake() override {
        PrefStore& prefs = engine().prefs();
        int runs = prefs.GetInt("DemoRuns") + 1;
        prefs.SetInt("DemoRuns", runs);
        log::Info("demo: run number {} on this data directory; a random pick: {}", runs,
                  Random::Range(0, 100));
    }
};

}  // namespace

void RegisterDemoScene(Engine& engine) {
    engine.sceneRegistry().Add("EngineDemo", [](Engine& e) {
        GameObject* root = e.CreateGameObject("Demo");
        root->AddComponent<RunCounter>();
        root->AddComponent<Reporter>();
        GameObject* cube = e.CreateGameObject("Cube", &root->transform());
        cube->AddComponent<Spinner>();
    });
}

}  // namespace citydrive

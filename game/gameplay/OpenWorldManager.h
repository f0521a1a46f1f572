#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/timeline/PlayableDirector.h"
#include "game/gameplay/GameplayContext.h"

namespace engine {
class Transform;
}

namespace citydrive {

// The open-world manager of the gameplay scene. This first version carries the running
// mission's flags that other components read (a running mission pauses the fuel use, the
// screens' continue clears them); the intro cut-scene and the mission acceptance come with
// the open-world set-up.
class OpenWorldManager : public engine::Behaviour {
  public:
    static inline SceneInstance<OpenWorldManager, &GameplayContext::openWorld> Instance;

    bool IsMissionOn = false;                        // a mission is running
    bool Checkpooint = false;                        // it is a checkpoint run
    bool LapTime = false;                            // it is a lap mission
    bool isCutScene = false;                         // the open world has an intro cut-scene
    engine::Ref<engine::GameObject> Timeline;        // the intro's object
    engine::Ref<engine::PlayableDirector> Director;  // the intro's player
    // The open world's start places: the character's and the chosen vehicle's.
    engine::Ref<engine::Transform> TpsSpawnPosition;
    engine::Ref<engine::Transform> CarSpawnPposition;

  protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance.Get() == this)
            Instance = nullptr;
    }
};

}  // namespace citydrive

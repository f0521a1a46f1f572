#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Task.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace citydrive {

// The level selection canvas: its mode panel (free drive, the open-world missions, the three
// challenge modes) and each challenge mode's list of level buttons.
class LevelSelection_ZQ : public engine::Behaviour {
  public:
    static engine::Ref<LevelSelection_ZQ> Instance;

    std::vector<engine::Ref<engine::GameObject>> Levels;        // a level list per mode
    std::vector<engine::Ref<engine::GameObject>> LevelContent;  // the level buttons
    engine::Ref<engine::GameObject> Modes;                      // the mode panel
    // Mode buttons whose first child is their lock overlay.
    engine::Ref<engine::GameObject> Desertmode, snowmode;
    engine::Ref<engine::GameObject> loading;  // a scene loader among its children

    void FreeMode();
    void MissionMode();
    void ChallangeMode(int modselect);
    void UnlockModes();

    // The mode-0 counter past which the desert and the snow modes open.
    static constexpr int kDesertAfter = 10;
    static constexpr int kSnowAfter = 20;
    static constexpr double kInterstitialDelaySeconds = 4.0;  // real time

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void LoadGameNow();
    engine::Task GoToGamePlay();
    void ModeSelected(int modselect);
    void LoadBehindScreen(const char* scene);
};

}  // namespace citydrive

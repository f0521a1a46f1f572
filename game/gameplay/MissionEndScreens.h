#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Async.h"

namespace engine {
class AudioSource;
class GameObject;
class Text;
}  // namespace engine

namespace citydrive {

// The level-complete screen of a challenge level: the unlock of the next level by the level
// mode, the coin balance, and the next, replay and home buttons.
class LevelCompleteScript : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> allcoin;
    engine::Ref<engine::GameObject> LOADING;
    engine::Ref<engine::GameObject> nextbutton;
    engine::Ref<engine::GameObject> starobj;
    engine::Ref<engine::AudioSource> audio;
    engine::Ref<engine::Text> freecoin;
    engine::Ref<engine::Text> rewardtext;
    engine::Ref<engine::Text> timetocompleteLevel;

    void NextButtonEvent();
    void ReplayButtonEvent();
    void RedirectHome();

    static constexpr int kLastLevelWithNext = 45;
    // Next after this level of mode 1 goes back to the mode selection.
    static constexpr int kSecondModeEnd = 37;

  protected:
    void OnEnable() override;

  private:
    // Shows the loading object and loads the scene `buildIndex`.
    void Leave(int buildIndex);
};

// The victory panel: pays 1000 coins each time it opens, and 1000 more after the doubled-reward
// video (reward code 30).
class VctroyScript : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> TotalCash;
    engine::Ref<engine::Text> TimeReward;
    engine::Ref<engine::GameObject> DoubleRewardBtn;

    static constexpr int kReward = 1000;
    static constexpr int kRewardCode = 30;
    static constexpr int kRefreshDelayMs = 50;

    // The double-reward button: asks for the video.
    void AskDoubleReward();
    // Paid by the reward dispatch once the video was watched.
    void DoubleReward();

  protected:
    void OnEnable() override;

  private:
    engine::Async DoubleRewardSteps();
    void ShowBalance(bool coinBar);
};

}  // namespace citydrive

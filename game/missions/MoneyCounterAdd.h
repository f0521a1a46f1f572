#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Task.h"
#include "game/gameplay/Data_ZQ.h"

#include <array>
#include <vector>

namespace engine {
class AudioSource;
class GameObject;
class Text;
}  // namespace engine

namespace citydrive {

// What the two result-screen counters share: counting a figure up on a label in ticks of
// `rate` seconds, a tick sound each time.
class CoinCounter : public engine::Behaviour {
  public:
    int numOfiteration = 0;
    float rate = 0.05f;
    engine::Ref<engine::AudioSource> coinsSource;
    std::array<engine::Ref<engine::Text>, 2> rewradMoneyText;  // [0] the reward, [1] the balance
    std::vector<int> addCointList;
    engine::ClipRef coinsCountSound;

    int tempMoney() const { return tempMoney_; }
    int reward() const { return reward_; }
    // Whether a count is running.
    bool counting() const { return counting_; }

  protected:
    // Counts `figure` onto `label` in `ticks` equal steps (integer division), then the rest.
    engine::Task CountUp(int figure, int ticks, engine::Ref<engine::Text> label);
    void Write(const engine::Ref<engine::Text>& label, int value);

    int tempMoney_ = 0;
    int reward_ = 0;
    bool counting_ = false;
};

// The level's result screen: pays the level's reward (800 less on the fail screen) and the
// coins picked up into the balance, then counts the reward and the new balance up, shows the
// buttons and stands the game still behind the screen. Its video doubles the reward.
class MoneyCounterAdd : public CoinCounter, public RewardDoubling {
  public:
    engine::Ref<engine::GameObject> startsObj;
    engine::Ref<engine::GameObject> AllButton;
    engine::Ref<engine::GameObject> DoubleRewardBtn;
    bool isFail = false;

    static constexpr int kFailPenalty = 800;

    void StartOn();
    void ScoreCounter();
    engine::Task AddCoins();
    // Reward code 3: the reward once more into the balance.
    void DoubleReward() override;

  protected:
    void Awake() override;
    void OnEnable() override;
};

// A counter that follows the balance: each score given (`UpdateScore`) is counted up on the
// reward label in three ticks and the balance label follows, one figure after the other.
class MoneyCounterAuto : public CoinCounter {
  public:
    float checkEvery = 0.5f;  // seconds between looks for figures to count

    void OnChecking();
    void UpdateScore(int value);
    void StartOn();
    void ScoreCounter();
    engine::Task AddCoins();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace citydrive

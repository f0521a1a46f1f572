#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Task.h"
#include "engine/ui/Color.h"
#include "game/core/DotForSound.h"
#include "game/garage/EasingCurve.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
class Engine;
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace citydrive {

class TimerForSpin;

// A picture as the wheel's images draw it: a sprite by name and its tint.
struct WheelSprite {
    std::string sprite;
    engine::Color color{1.0f};
};

// The wheel's saved keys.
namespace wheelkeys {
inline constexpr std::string_view kSpins = "Spins";
inline constexpr std::string_view kPans = "pan";
inline constexpr std::string_view kSkateboards = "skateboard";
}  // namespace wheelkeys

// The prize wheel on a screen of its own. A spin is paid with a saved spin, with coins, or is
// free once the countdown has run out; failing all three the button offers spins for a video.
// The wheel turns to one of 12 stopping positions with an eased motion; the segment under the
// pointer (a 2D collider entering the segments' triggers) is the prize, shown on the win panel,
// collected or doubled by video. A ring of lights plays while it rests and while it turns, and
// the pegs click against the pointer.
class FortuneWheel : public engine::Behaviour, public WheelHitSound {
  public:
    // The wheel of the loaded scenes: the one created last, else the first found (inactive ones
    // too), else null.
    static FortuneWheel* Instance(engine::Engine& engine);

    static constexpr int kStoppingPositions = 12;
    static constexpr int kClickVoices = 5;

    std::vector<std::string> prizes = std::vector<std::string>(8);  // per segment, in order
    std::vector<engine::Ref<engine::GameObject>> winParticles;
    engine::Ref<engine::GameObject> confetti;  // not read
    engine::ClipRef tingSound;
    engine::ClipRef CounterSound;
    int speedMultiplier = 5;  // full turns of a spin
    int duration = 5;         // seconds
    bool timedTurn = false;
    bool availableTurn = false;
    int spinAvailable = 2;
    bool coinsTurn = false;
    int cost = 300;
    std::array<WheelSprite, 2> illuminatiDots;  // light off, light on
    EasingCurve animationCurve;
    engine::Ref<engine::Button> spinButton;
    engine::Ref<engine::GameObject> Arrow, VideoIcon, CoinsAnim;
    engine::Ref<engine::Text> coinsText;  // with an audio source for the coin count
    engine::Ref<engine::Text> selectedText;
    engine::Ref<engine::Image> selectedImage;
    engine::Ref<TimerForSpin> timer4Spin;
    engine::Ref<engine::Transform> wheelToRotate;
    engine::Ref<engine::Transform> wheelPartsParent, lightsParent;
    engine::Ref<engine::GameObject> winPanel, DoubleRewardButton, TryAgainButton;
    engine::Ref<engine::Text> winPanalText;
    // The label of the spin button (the button's own text child when not set).
    engine::Ref<engine::Text> spinLabel;
    engine::Ref<engine::Image> winPanalImage, winPanalJackPotImage;
    WheelSprite selectedSprite;
    // How the next press pays: 1 free (the countdown is over), 2 a saved spin, 3 coins.
    int spinType = 0;

    // ---- Buttons -----------------------------------------------------------------------
    void onClickSpinNow();
    void GiveReward();            // collect
    void WatchVideoToSpin();      // pending reward code 17
    void WatchVideoSpinReward();  // pending reward code 19
    void AddSpinForStart();
    void AddCoins();

    // ---- The reward dispatch -----------------------------------------------------------
    void AddSpins();          // code 17: two spins
    void GiveDoubleReward();  // code 19

    // ---- The parts ---------------------------------------------------------------------
    void PlayHitClip();
    void PlayHitSound() override { PlayHitClip(); }
    void HitStart(const WheelSprite& sprite) { selectedSprite = sprite; }
    int SelectedReward() const { return selectReward_; }
    void SetSelectedReward(int index);

    // ---- The rest ----------------------------------------------------------------------
    void CheckSpinAvailable();
    void StartSpin();
    // The turn to stopping position `target` (0..11), as StartSpin does with its draw.
    void StartSpinTo(int target);
    void AnimateWheel(bool playAnim);
    void AddSpin();
    int Coins() const { return coins_; }
    void SetCoins(int coins);
    static std::string GetValueFormated(int value);
    int rewardCount() const { return static_cast<int>(wheelParts_.size()); }
    int lightCount() const { return static_cast<int>(lightObjs_.size()); }
    static int targetToStopOn();
    bool spinning() const { return spinning_; }
    float anglePerReward() const { return anglePerReward_; }
    float anglePerLight() const { return anglePerLight_; }
    // The ring position each light was laid out at, in order.
    const std::vector<int>& lightPositions() const { return lightPositions_; }
    // The wheel's angle about the viewing axis, degrees (0..360).
    float WheelAngle() const;
    // The prize string of the segment under the pointer, or empty.
    std::string SelectedPrize() const;
    // Whether the coin count is running (it saves the balance when it ends).
    bool coinCountRunning() const;
    // A result is on the win panel, waiting to be collected or doubled.
    bool resultOnShow() const { return resultOnShow_; }

    const engine::InspectableType* inspectable() const override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    engine::Task Rotate(float target);
    engine::Task ShowResult();
    engine::Task CountCoins(int from, int to);
    engine::Task RestingLights();
    engine::Task Chaser(int start);
    void Pay(int times);
    void Collect(int times);
    void SetLight(int index, int dot);
    void SetSpinLabel(const std::string& text);
    void ShowWinEffects(bool show);

    int selectReward_ = 0;
    int coins_ = 0;
    int count_ = 0;
    std::vector<engine::Ref<engine::AudioSource>> audSource_;
    std::vector<engine::Ref<class WheelPart>> wheelParts_;
    std::vector<engine::Ref<class DotLight>> lightObjs_;
    std::vector<int> lightPositions_;
    std::array<WheelSprite, 2> dots_;
    bool spinning_ = false;
    float anglePerReward_ = 0.0f;
    float anglePerLight_ = 0.0f;
    engine::TaskHandle coinCount_;
    float spinTarget_ = 0.0f;    // the angle the running spin stops at
    bool resultOnShow_ = false;  // a result is on show and not yet paid or set aside
};

// Whether a prize string is one the wheel pays (the data reader refuses others).
bool IsWheelPrize(std::string_view prize);

// One segment of the wheel: its picture, its prize label and its pegs. Its fifth child (index
// 4) carries the prize picture; its 2D trigger meets the pointer's collider.
class WheelPart : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> spRend;
    engine::Ref<engine::Text> valueText;
    std::vector<engine::Ref<DotForSound>> pointCollider;
    int myIndex = 0;

    void OnTriggerEnter2D(engine::Collider2D& other) override;

  protected:
    void Awake() override;
    void Start() override;
};

// One light of the ring round the wheel.
class DotLight : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> spRend;
};

}  // namespace citydrive

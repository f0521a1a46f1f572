#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Task.h"
#include "game/garage/FortuneWheel.h"

#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace citydrive {

// The menu's second, simpler wheel: a watched video (reward code 1) turns it in half-section
// steps that slow down, and the section it stops on pays its coins. It turns its own object.
class SpiningManager : public engine::Behaviour {
  public:
    int section = 8;
    std::vector<int> PrizeName;           // coins per section
    std::vector<WheelSprite> spriteName;  // picture per section
    engine::Ref<engine::GameObject> RewardPannel;
    engine::Ref<engine::Text> winText;
    engine::Ref<engine::Image> winimage;

    // The wheel of the loaded scenes, or null.
    static SpiningManager* Find(engine::Engine& engine);

    void SpinNow();
    void OffNow();

    bool isCoroutine() const { return isCoroutine_; }
    int finalAngle() const { return finalAngle_; }
    float totalAngle() const { return totalAngle_; }
    // The section the last spin stopped on, or -1.
    int lastSection() const { return lastSection_; }

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Task Spin();

    int randVal_ = 0;
    float timeInterval_ = 0.0f;
    bool isCoroutine_ = false;
    int finalAngle_ = 0;
    float totalAngle_ = 45.0f;
    double angle_ = 0.0;  // the turn so far, degrees, kept exact in half sections
    int lastSection_ = -1;
};

}  // namespace citydrive

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace citydrive {

// The drift score display: the gauge, the running points and multiplier, the result of the
// last drift and the coin total with its bonus counting in.
class DriftCanvasManager : public engine::Behaviour {
  public:
    const engine::InspectableType* inspectable() const override;

    engine::Ref<engine::GameObject> canvasWheelAll;
    engine::Ref<engine::Image> imgWheel;
    engine::Ref<engine::Text> textFactor, textPoint, textPointEnd, totalCoins;
    engine::Ref<engine::AudioSource> audioCoin, audio4x;
    engine::Ref<engine::GameObject> FreeFlight;

    // The coin total being shown.
    static int COINS;
    static constexpr float kPointEndSeconds = 3.0f;
    static constexpr float kBonusShownSeconds = 1.3f;
    static constexpr float kCountRate = 1.8f;  // the count takes 1 / 1.8 s

    void UpdateWheel(float delaydrift);
    void UpdatePoint(float point);
    void UpdateFactor(int factor, int pointfactor);
    void UpdatePointEnd(bool ok);
    void UpdatePointFreeFlight(int point);
    void UpdateCoinsTotal();
    void StopRace();
    void updateDrift(float point) { (void)point; }

    int StepDrawCoins() const { return stepDrawCoins_; }

    // 12345 as "12 345": groups of three digits, a blank between them.
    static std::string Grouped(long long value);

  protected:
    void Awake() override;
    void Update() override;

  private:
    engine::Ref<engine::Animator> animPointEnd_;
    int stepDrawCoins_ = 0;
    float lastCoins_ = 0.0f;
    float lastCoinsCount_ = 0.0f;  // the count's progress, 0..1
    float stepTime_ = 0.0f;
};

// Drives the drift display from the car physics: a drift is the driven car's rear tyres
// sliding sideways beyond `slipAngle` degrees above `minSpeed` km/h for `startAfter` seconds;
// it lasts until they have gripped again for `endAfter` seconds. Points grow with the speed;
// the multiplier with the drift's length, up to `maxFactor`. A drift that ends on its wheels
// with the player still at the wheel is good and pays a tenth of its score in coins; one that
// ends otherwise (out of the car, the car on its side) is bad and pays nothing.
class DriftScore : public engine::Behaviour {
  public:
    const engine::InspectableType* inspectable() const override;

    engine::Ref<DriftCanvasManager> display;
    float minSpeed = 35.0f;
    float slipAngle = 12.0f;
    float startAfter = 0.4f;
    float endAfter = 0.6f;
    float pointsPerSecond = 120.0f;
    float factorEvery = 2.0f;
    int maxFactor = 4;

    bool drifting() const { return drifting_; }
    float points() const { return points_; }
    // The multiplier in tenths (25 is x2.5).
    int factorTenths() const { return factorTenths_; }
    int drifts() const { return drifts_; }

  protected:
    void Update() override;

  private:
    // The driven car's rear slip in degrees and its speed, or false when no car is driven.
    bool Read(float* slip, float* speed, bool* upright) const;
    void End(bool ok);

    bool drifting_ = false;
    float slideTime_ = 0.0f;
    float gripTime_ = 0.0f;
    float driftTime_ = 0.0f;
    float points_ = 0.0f;
    int factorTenths_ = 10;
    int drifts_ = 0;
};

}  // namespace citydrive

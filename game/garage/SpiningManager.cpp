/*
 * Turns its own object in half-section steps with a wait after each, then pays the section the
 * angle lands on. SpinNow starts the Spin coroutine unless one is running; Spin draws the number
 * of steps, slows down, settles on a section and hands its coins to the Wallet. The angle carries
 * over, so a spin starts where the last one ended. Awake registers OffNow by name for the delayed
 * call that hides the panel.
 */
#include "game/garage/SpiningManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Wallet.h"

#include <array>
#include <cmath>

namespace citydrive {

using namespace engine;

namespace {

// Past each share of the steps the wheel waits this many frame times a step.
struct Slowdown {
    double share;
    float factor;
};
constexpr std::array<Slowdown, 6> kSlowdowns = {
    {{0.2, 0.5f}, {0.3, 0.85f}, {0.5, 1.0f}, {0.6, 1.68f}, {0.7, 1.78f}, {0.8, 1.88f}}};

int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));  // the default rounding is to even
}

}  // namespace

SpiningManager* SpiningManager::Find(Engine& engine) {
    return engine.FindObjectOfType<SpiningManager>();
}

void SpiningManager::Awake() {
    Method("OffNow", [this] { OffNow(); });
}

void SpiningManager::Start() {
    totalAngle_ = section > 0 ? float(360 / section) : 360.0f;
}

void SpiningManager::SpinNow() {
    if (isCoroutine_) {
        log::Warn("SpiningManager: the wheel is already turning");
        return;
    }
    StartCoroutine(Spin());
}

void SpiningManager::OffNow() {
    if (RewardPannel)
        RewardPannel->SetActive(false);
}

Task SpiningManager::Spin() {
    isCoroutine_ = true;
    randVal_ = Random::Range(200, 300);
    timeInterval_ = time().deltaTime * 0.0001f;
    const double half = totalAngle_ / 2.0;
    for (int i = 0; i < randVal_; ++i) {
        angle_ = std::fmod(angle_ + half, 360.0);
        transform().SetLocalRotation(math::Euler(0.0f, 0.0f, float(angle_)));
        for (const Slowdown& s : kSlowdowns)
            if (i > RoundHalfEven(s.share * randVal_))
                timeInterval_ = time().deltaTime * s.factor;
        co_await WaitForSeconds(timeInterval_);
    }
    // An odd number of half steps ends midway between two section angles, so one more is added.
    // From 0 with 8 sections, 201 steps end at 202.5, rounded to 202, which is 22 past a multiple
    // of 45; the extra step gives 225, section 5.
    if (RoundHalfEven(angle_) % RoundHalfEven(totalAngle_) != 0) {
        angle_ = std::fmod(angle_ + half, 360.0);
        transform().SetLocalRotation(math::Euler(0.0f, 0.0f, float(angle_)));
    }
    finalAngle_ = RoundHalfEven(angle_);
    isCoroutine_ = false;
    for (int j = 0; j < section; ++j) {
        if (RoundHalfEven(totalAngle_ * float(j)) != finalAngle_ % 360)
            continue;
        lastSection_ = j;
        if (RewardPannel)
            RewardPannel->SetActive(true);
        Invoke("OffNow", 4.0f);
        if (winimage && size_t(j) < spriteName.size()) {
            winimage->sprite = spriteName[size_t(j)].sprite;
            winimage->color = spriteName[size_t(j)].color;
        }
        const int coins = size_t(j) < PrizeName.size() ? PrizeName[size_t(j)] : 0;
        if (winText)
            winText->SetText(std::to_string(coins) + " Coins");
        Wallet::Of(engine()).Earn(coins);
        break;
    }
}

}  // namespace citydrive

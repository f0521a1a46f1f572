/*
 * Scores drifts and shows the score on screen. DriftScore samples the current car every frame,
 * decides when a drift starts and ends, and pushes points, factor and remaining grip time to
 * DriftCanvasManager. A drift that ends well is handed over as a score, a tenth of which goes into
 * the wallet. The display then holds the old balance with the bonus beside it and counts up to the
 * new total, an animation that runs apart from the payment itself.
 */
#include "game/missions/DriftCanvasManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspectable.h"
#include "engine/graphics/Animator.h"
#include "engine/math/Math.h"
#include "engine/physics/WheelCollider.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Wallet.h"
#include "game/gameplay/GameManager.h"
#include "kit/car/CarController.h"
#include "kit/car/CarWheel.h"

#include <algorithm>
#include <cmath>

namespace citydrive {

using namespace engine;

// The total the display counts towards, shared by all instances. It is a copy taken from the
// wallet, so coins earned or spent elsewhere do not change it.
int DriftCanvasManager::COINS = 0;

std::string DriftCanvasManager::Grouped(long long value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    out.reserve(digits.size() * 4 / 3 + 2);
    if (value < 0)
        out.push_back('-');
    for (size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever a multiple of three digits remains. For 1234567 that is before
        // the 2 (six left) and before the 5 (three left), giving 1 234 567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(' ');
        out.push_back(digits[i]);
    }
    return out;
}

const InspectableType* DriftCanvasManager::inspectable() const {
    static const InspectableType type{
        "DriftCanvasManager",
        {Field<DriftCanvasManager>("StepDrawCoins",
                                   [](const DriftCanvasManager& d) { return d.stepDrawCoins_; }),
         Field<DriftCanvasManager>("COINS", [](const DriftCanvasManager&) { return COINS; })}};
    return &type;
}

void DriftCanvasManager::Awake() {
    Method("HidePointEnd", [this] {
        if (Text* end = textPointEnd.Get())
            end->gameObject().SetActive(false);
    });
    // The total shows only while a bonus comes in: the screen has its coin bar already.
    Method("HideTotal", [this] {
        if (Text* total = totalCoins.Get())
            total->gameObject().SetActive(false);
    });
    if (Text* total = totalCoins.Get())
        total->gameObject().SetActive(false);
    if (canvasWheelAll)
        canvasWheelAll->SetActive(false);
    if (Text* point = textPoint.Get())
        point->SetText("");
    if (Text* factor = textFactor.Get())
        factor->SetText("");
    if (Text* end = textPointEnd.Get()) {
        end->gameObject().SetActive(false);
        animPointEnd_ = end->gameObject().GetComponent<Animator>();
    }
    // Has to precede UpdateCoinsTotal, which prints COINS rather than asking the wallet.
    COINS = Wallet::Of(engine()).coins();
    UpdateCoinsTotal();
    StopRace();
}

void DriftCanvasManager::UpdateCoinsTotal() {
    if (Text* total = totalCoins.Get())
        total->SetText(Grouped(COINS));
}

void DriftCanvasManager::StopRace() {
    if (FreeFlight)
        FreeFlight->SetActive(true);
    UpdateCoinsTotal();
}

void DriftCanvasManager::UpdateWheel(float delaydrift) {
    if (Image* wheel = imgWheel.Get())
        wheel->SetFillAmount(std::clamp(delaydrift, 0.0f, 1.0f));
}

void DriftCanvasManager::UpdatePoint(float point) {
    // Exactly zero blanks the label, which is how the scorer clears it. Other values are rounded,
    // so 12.6 shows as 13.
    if (Text* text = textPoint.Get())
        text->SetText(point == 0.0f ? std::string()
                                    : std::to_string(static_cast<long long>(std::round(point))));
}

// The factor arrives as whole part and tenths: 1 and 5 give x1.5. A whole part of 0 blanks the
// label.
void DriftCanvasManager::UpdateFactor(int factor, int pointfactor) {
    if (Text* text = textFactor.Get())
        text->SetText(factor == 0
                          ? std::string()
                          : "x" + std::to_string(factor) + "." + std::to_string(pointfactor));
    if (factor == 4)
        if (AudioSource* sound = audio4x.Get(); sound && sound->isActiveAndEnabled())
            sound->Play();
}

void DriftCanvasManager::UpdatePointEnd(bool ok) {
    Text* end = textPointEnd.Get();
    if (!end)
        return;
    // The result is copied from the running points label, so the caller must write the final score
    // there first and clear it only afterwards.
    end->SetText(textPoint ? textPoint->text() : std::string());
    end->gameObject().SetActive(true);
    // Drops the hide still pending from an earlier drift, which would otherwise cut this result
    // short.
    CancelInvoke("HidePointEnd");
    Invoke("HidePointEnd", kPointEndSeconds);
    AudioSource* own = GetComponent<AudioSource>();
    if (!own || !own->isActiveAndEnabled())
        return;
    if (Animator* animator = animPointEnd_.Get())
        animator->Play(ok ? "PointGood" : "PointBad");
    if (ok)
        own->Play();
}

// Pays a tenth of the score, rounded down: 1234 points earn 123 coins, and fewer than 10 points
// earn none. With a balance of 5000 the label shows 5 000 and +123, while COINS becomes 5123.
void DriftCanvasManager::UpdatePointFreeFlight(int point) {
    Wallet& wallet = Wallet::Of(engine());
    const int bonus = static_cast<int>(std::floor(double(point) * 0.1));
    // Read before Earn, so the count-up starts from the balance without the bonus.
    const int balance = wallet.coins();
    lastCoins_ = float(balance);
    COINS = balance + std::max(bonus, 0);
    if (Text* total = totalCoins.Get()) {
        total->SetText(Grouped(balance) + " <color=yellow><size=10>+" + std::to_string(bonus) +
                       "</size></color>");
        total->gameObject().SetActive(true);
        CancelInvoke("HideTotal");
    }
    stepDrawCoins_ = 1;
    stepTime_ = 0.0f;
    lastCoinsCount_ = 0.0f;
    // The coins are in the wallet from here on; the steps in Update only animate the label.
    if (bonus > 0)
        wallet.Earn(bonus);
}

// Step 1 holds the balance and bonus on show, step 2 counts up, and 0 is idle.
void DriftCanvasManager::Update() {
    const float dt = time().deltaTime;
    if (stepDrawCoins_ == 1) {
        stepTime_ += dt;
        if (stepTime_ >= kBonusShownSeconds) {
            stepDrawCoins_ = 2;
            if (AudioSource* sound = audioCoin.Get(); sound && sound->isActiveAndEnabled())
                sound->Play();
        }
    } else if (stepDrawCoins_ == 2) {
        const float from = lastCoins_;
        lastCoinsCount_ = std::min(1.0f, lastCoinsCount_ + kCountRate * dt);
        if (from < float(COINS) && lastCoinsCount_ < 1.0f) {
            // Halfway from 5000 to 5123 this gives 5061.5, shown as 5 061. The last frame takes
            // the other branch, which prints COINS itself and so ends on the exact total.
            const float shown = from + (float(COINS) - from) * lastCoinsCount_;
            if (Text* total = totalCoins.Get())
                total->SetText(Grouped(static_cast<long long>(std::floor(shown))));
        } else {
            UpdateCoinsTotal();
            stepDrawCoins_ = 0;
            Invoke("HideTotal", kPointEndSeconds);
        }
    }
}

// ---- The scorer ---------------------------------------------------------------------------

const InspectableType* DriftScore::inspectable() const {
    static const InspectableType type{
        "DriftScore",
        {Field<DriftScore>("drifting", [](const DriftScore& d) { return d.drifting_; }),
         Field<DriftScore>("points", [](const DriftScore& d) { return d.points_; }),
         Field<DriftScore>("drifts", [](const DriftScore& d) { return d.drifts_; })}};
    return &type;
}

// Returns false, leaving the outputs untouched, unless the player is driving a car whose
// controller is active. Speed reads 0 unless the car moves forwards, so sliding in reverse cannot
// score. Upright means the car's up axis leans less than 60 degrees from vertical, where the dot
// product passes 0.5.
bool DriftScore::Read(float* slip, float* speed, bool* upright) const {
    const GameManager* manager = GameManager::Instance.Get();
    if (!manager || manager->TpsStatus != PlayerStatus::CarDriving || !manager->CurrentCar)
        return false;
    const auto* car = manager->CurrentCar->GetComponent<kit::CarController>();
    if (!car || !car->isActiveAndEnabled())
        return false;
    float sum = 0.0f;
    int grounded = 0;
    // Averages the rear wheels that touch the ground, so a lifted wheel does not dilute the
    // result. Slips of 0.2 and 0.4 average 0.3, which is converted from radians to about 17
    // degrees.
    for (const Ref<kit::CarWheel>* wheel : {&car->rearLeftWheel, &car->rearRightWheel}) {
        const WheelCollider* collider = *wheel ? (*wheel)->GetComponent<WheelCollider>() : nullptr;
        WheelHit hit;
        if (collider && collider->GetGroundHit(hit)) {
            sum += std::abs(hit.sidewaysSlip);
            ++grounded;
        }
    }
    *slip = grounded > 0 ? sum / float(grounded) * math::kRad2Deg : 0.0f;
    *speed = car->forwardSpeed() > 0.0f ? std::abs(car->speed()) : 0.0f;
    *upright = glm::dot(car->transform().up(), math::kUp) > 0.5f;
    return true;
}

// Closes the drift and resets the state for the next one. Failed drifts are counted too, but only
// a good one is paid, and the payment goes through the display, so without one no coins are
// earned.
void DriftScore::End(bool ok) {
    drifting_ = false;
    slideTime_ = gripTime_ = driftTime_ = 0.0f;
    ++drifts_;
    DriftCanvasManager* shown = display.Get();
    // The factor is held in tenths: 250 points at 15 tenths make 375.
    const int score = static_cast<int>(std::round(points_ * float(factorTenths_) / 10.0f));
    if (shown) {
        // UpdatePointEnd copies this label, so the score is written before it and blanked after
        // it.
        shown->UpdatePoint(float(score));
        shown->UpdatePointEnd(ok);
        if (ok)
            shown->UpdatePointFreeFlight(score);
        shown->UpdatePoint(0.0f);
        shown->UpdateFactor(0, 0);
        if (shown->canvasWheelAll)
            shown->canvasWheelAll->SetActive(false);
    }
    points_ = 0.0f;
    factorTenths_ = 10;
}

void DriftScore::Update() {
    const float dt = time().deltaTime;
    // While the clock stands still, neither points nor timers move.
    if (dt <= 0.0f)
        return;
    float slip = 0.0f, speed = 0.0f;
    bool upright = true;
    const bool driving = Read(&slip, &speed, &upright);
    // Leaving the car or tipping it over during a drift forfeits the points.
    if (!driving || !upright) {
        if (drifting_)
            End(false);
        slideTime_ = 0.0f;
        return;
    }
    const bool sliding = slip > slipAngle && speed > minSpeed;
    if (!drifting_) {
        // The slide must be unbroken to start a drift: one frame of grip sets the timer back to
        // zero. Points begin at zero once it starts, so the run-up earns nothing.
        slideTime_ = sliding ? slideTime_ + dt : 0.0f;
        if (slideTime_ < startAfter)
            return;
        drifting_ = true;
        points_ = 0.0f;
        driftTime_ = gripTime_ = 0.0f;
        if (DriftCanvasManager* shown = display.Get(); shown && shown->canvasWheelAll)
            shown->canvasWheelAll->SetActive(true);
    }
    driftTime_ += dt;
    if (sliding) {
        gripTime_ = 0.0f;
        // The full rate applies at speed 100; at 50 the same slide earns half as much.
        points_ += pointsPerSecond * speed / 100.0f * dt;
    } else {
        gripTime_ += dt;
    }
    // The factor grows with the whole drift, short moments of grip included. After half of
    // factorEvery there are 5 steps, so the factor is 15 tenths, or 1.5, unless the cap is lower.
    const int steps = static_cast<int>(driftTime_ / factorEvery * 10.0f);
    factorTenths_ = std::min(maxFactor * 10, 10 + steps);
    if (DriftCanvasManager* shown = display.Get()) {
        // The wheel shows the grip time still allowed: full while sliding, half when half of
        // endAfter has gone.
        shown->UpdateWheel(endAfter > 0.0f ? 1.0f - gripTime_ / endAfter : 0.0f);
        shown->UpdatePoint(points_);
        shown->UpdateFactor(factorTenths_ / 10, factorTenths_ % 10);
    }
    // Grip shorter than endAfter is forgiven, as the next sliding frame zeroes gripTime_. Checked
    // last, so the score uses this frame's factor.
    if (gripTime_ >= endAfter)
        End(true);
}

}  // namespace citydrive

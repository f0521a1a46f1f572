/*
 * Carries one throw from the button press to the moment the dog is sent. Throwball starts
 * ThrowTask, which raises the character's throw pose and starts ThrowBallWithDelay; that makes the
 * ball, hands it to the dog and schedules callFacteh, which starts the fetch. throwing_ turns away
 * further presses until then, and throwId_ tells a ThrowTask that wakes late whether its throw
 * still counts.
 */
#include "game/dog/BallThrowManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Animator.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/AdRequests.h"
#include "game/dog/DogController.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "kit/analytics/GameAnalytics.h"

namespace citydrive {

using namespace engine;

namespace {

constexpr int kBeforeThrowMs = 500;
constexpr int kThrowHeldMs = 2700;
constexpr float kSendDogSeconds = 1.0f;

}  // namespace

void BallThrowManager::Awake() {
    if (!DogAnimator)
        DogAnimator = GetComponent<Animator>();
    // Binds the name that Invoke and CancelInvoke use below; the strings must stay the same in all
    // three places.
    Method("callFacteh", [this] { callFacteh(); });
}

void BallThrowManager::Throwball() {
    citydrive::DogController* dog = DogController.Get();
    // Both tests are needed: throwing_ is cleared as soon as the dog is sent, and isFetching
    // covers the time after that.
    if (throwing_ || (dog && dog->isFetching())) {
        log::Info("Dog: a ball is already out; this throw is ignored");
        return;
    }
    if (!dog || !dog->isActiveAndEnabled()) {
        log::Warn("Dog: there is no dog beside the character to throw for");
        return;
    }
    throwing_ = true;
    dog->ShowButton(false);
    engine().async().Start(ThrowTask(++throwId_), handle());
}

Async BallThrowManager::ThrowTask(unsigned throwId) {
    AdRequests::ShowInterstitial();
    co_await Delay{kBeforeThrowMs};
    // CallOff does not stop this task, it only raises throwId_, so each wait has to be followed by
    // a check of the number.
    if (throwId != throwId_ || !isActiveAndEnabled())
        co_return;
    SetCharacterThrow(true);
    delayed_ = StartCoroutine(ThrowBallWithDelay());
    co_await Delay{kThrowHeldMs};
    // A called-off throw has already lowered the pose, and a newer throw may have raised it again,
    // so only the current one may clear it.
    if (throwId == throwId_)
        SetCharacterThrow(false);
}

void BallThrowManager::PlayThrowAnimation() {
    UiManagerObject_ZQ::OnAnyPannelAppear();
    if (Animator* a = DogAnimator.Get())
        a->SetTrigger("Throw");
    kit::analytics::GameAnalytics::Of(engine()).NewAdEvent(kit::analytics::AdAction::RewardReceived,
                                                           kit::analytics::AdType::RewardedVideo,
                                                           "Admob", "Dog_Going_For_Ball");
}

Task BallThrowManager::ThrowBallWithDelay() {
    PlayThrowAnimation();
    co_await WaitForSeconds(throwDelay);
    if (!TennisBallPre.build) {
        log::Error("Dog: the thrower has no ball to throw");
        CallOff();
        co_return;
    }
    const Transform& from = throwPoint ? *throwPoint : transform();
    GameObject* ball = engine().Instantiate(TennisBallPre, from.position(), from.rotation());
    // Until callFacteh runs, this ref is how CallOff finds the ball to destroy.
    thrown_ = ball;
    if (citydrive::DogController* dog = DogController.Get())
        dog->ball = &ball->transform();
    if (auto* body = ball->GetComponent<Rigidbody>())
        body->AddForce(transform().forward() * throwForce, ForceMode::VelocityChange);
    Invoke("callFacteh", kSendDogSeconds);
}

// Lets go of the ball before the dog starts, because from here the dog's own code removes it.
// Without a dog the ball is destroyed, as nobody would collect it.
void BallThrowManager::callFacteh() {
    throwing_ = false;
    GameObject* ball = thrown_.Get();
    thrown_.Reset();
    UiManagerObject_ZQ::OnAnyPannelAppear();
    citydrive::DogController* dog = DogController.Get();
    if (!dog) {
        if (ball)
            engine().Destroy(ball);
        return;
    }
    dog->ThrowBall();
}

void BallThrowManager::OnDisable() {
    // Once the dog has been sent, throwing_ is false and the fetch is left to the dog.
    if (throwing_)
        CallOff();
}

// The throw stops where it is: no ball left without a dog after it, the button back for the
// next time the dog shows.
void BallThrowManager::CallOff() {
    ++throwId_;
    throwing_ = false;
    CancelInvoke("callFacteh");
    if (delayed_)
        StopCoroutine(delayed_);
    delayed_ = {};
    SetCharacterThrow(false);
    if (GameObject* ball = thrown_.Get()) {
        citydrive::DogController* dog = DogController.Get();
        // The dog's ref is cleared only if it still points at this throw's ball.
        if (dog && dog->ball.Get() == &ball->transform())
            dog->ball.Reset();
        engine().Destroy(ball);
    }
    thrown_.Reset();
    // A hidden or fetching dog gets no button here; its own OnEnable or EndFetch brings it back.
    if (citydrive::DogController* dog = DogController.Get();
        dog && dog->isActiveAndEnabled() && !dog->isFetching())
        dog->ShowButton(true);
}

void BallThrowManager::SetCharacterThrow(bool throwing) {
    LevelManager_ZQ* level = LevelManager_ZQ::instace.Get();
    GameObject* character = level ? level->TpsPlayer.Get() : nullptr;
    if (!character)
        return;
    if (auto* a = character->GetComponentInChildren<Animator>(true))
        a->SetBool("Throw", throwing);
}

}  // namespace citydrive

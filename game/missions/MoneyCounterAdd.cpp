/*
 * Settles the wallet and counts figures up on two labels, with one coroutine counter shared by
 * both classes. On the result screen, enabling settles the payment at once and lists the reward
 * and the new balance; half a second later a coroutine counts them up, then sets the time scale to
 * 0. The follower pays nothing itself: scores are queued, and a repeating check starts a count
 * only while counting_ is false. Both write the reward to label 0 and the balance to label 1.
 */
#include "game/missions/MoneyCounterAdd.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "game/gameplay/LevelManager_ZQ.h"

#include <algorithm>
#include <string>

namespace citydrive {

using namespace engine;

void CoinCounter::Write(const Ref<Text>& label, int value) {
    if (Text* text = label.Get())
        text->SetText(std::to_string(value));
}

Task CoinCounter::CountUp(int figure, int ticks, Ref<Text> label) {
    tempMoney_ = 0;
    numOfiteration = ticks;
    // With figure 1000 and ticks 3, step is 333 and rest is 1, so the label shows 333, 666, 999
    // and then 1000. A negative figure works too, since the division truncates toward zero and the
    // remainder keeps the sign. ticks must not be zero.
    const int step = figure / ticks;
    const int rest = figure % ticks;
    for (int i = 0; i < ticks; ++i) {
        if (AudioSource* source = coinsSource.Get(); source && coinsCountSound)
            source->PlayOneShot(coinsCountSound);
        tempMoney_ += step;
        Write(label, tempMoney_);
        co_await WaitForSeconds(rate);
    }
    tempMoney_ += rest;
    Write(label, tempMoney_);
    if (AudioSource* source = coinsSource.Get())
        source->Stop();
}

// ---- The level's result screen ----------------------------------------------------------

void MoneyCounterAdd::Awake() {
    Method("StartOn", [this] { StartOn(); });
    Method("ScoreCounter", [this] { ScoreCounter(); });
}

void MoneyCounterAdd::OnEnable() {
    LevelManager_ZQ* level = LevelManager_ZQ::instace.Get();
    const int index = PrefsManager::GetCurrentLevel() - 1;
    reward_ = 0;
    if (level && index >= 0 && index < int(level->Reward.size()))
        reward_ = level->Reward[size_t(index)];
    if (level && level->SelectedPlayer)
        level->SelectedPlayer->SetActive(false);
    if (isFail)
        reward_ -= kFailPenalty;
    // A fail that pays less than nothing lowers the balance, though never below zero.
    Wallet& wallet = Wallet::Of(engine());
    // Summed in 64 bits so that large values cannot overflow. A failed level worth 500 gives a
    // reward of -300; with 120 coins picked up, paid is -180, and a balance of 100 loses just 100.
    const long long paid = static_cast<long long>(reward_) + (level ? level->coinsCounter : 0);
    if (paid >= 0)
        wallet.Earn(int(std::min<long long>(paid, INT32_MAX)));
    else
        wallet.Spend(int(std::min<long long>(-paid, wallet.coins())));
    // Filled in after the payment, so the second figure is already the new balance.
    addCointList = {reward_, wallet.coins()};
    engine().SetTimeScale(1.0f);
    counting_ = true;
    Invoke("StartOn", 0.5f);
    Invoke("ScoreCounter", 0.5f);
}

void MoneyCounterAdd::StartOn() {
    if (startsObj)
        startsObj->SetActive(true);
}

void MoneyCounterAdd::ScoreCounter() {
    StartCoroutine(AddCoins());
}

Task MoneyCounterAdd::AddCoins() {
    counting_ = true;
    // The loop walks a copy, so the list may change during its waits.
    const std::vector<int> figures = addCointList;
    for (size_t k = 0; k < figures.size() && k < rewradMoneyText.size(); ++k)
        co_await CountUp(figures[k], k == 0 ? 3 : 30, rewradMoneyText[k]);
    if (AllButton)
        AllButton->SetActive(true);
    Write(rewradMoneyText[0], reward_);
    Write(rewradMoneyText[1], Wallet::Of(engine()).coins());
    addCointList.clear();
    engine().SetTimeScale(0.0f);
    log::Info("TImescale{}", engine().time().timeScale);
    counting_ = false;
}

void MoneyCounterAdd::DoubleReward() {
    if (DoubleRewardBtn)
        DoubleRewardBtn->SetActive(false);
    Wallet& wallet = Wallet::Of(engine());
    if (reward_ > 0)
        wallet.Earn(reward_);
    Write(rewradMoneyText[1], wallet.coins());
    Write(rewradMoneyText[0], reward_ * 2);
}

// ---- The balance follower ---------------------------------------------------------------

void MoneyCounterAuto::Awake() {
    Method("OnChecking", [this] { OnChecking(); });
    Method("StartOn", [this] { StartOn(); });
    Method("ScoreCounter", [this] { ScoreCounter(); });
}

void MoneyCounterAuto::OnEnable() {
    StartOn();
}

void MoneyCounterAuto::OnDisable() {
    CancelInvoke("OnChecking");
    counting_ = false;
}

void MoneyCounterAuto::StartOn() {
    reward_ = 0;
    Write(rewradMoneyText[1], Wallet::Of(engine()).coins());
    // Cancelled first, so that calling StartOn again leaves one repeating check and not two.
    CancelInvoke("OnChecking");
    InvokeRepeating("OnChecking", checkEvery, checkEvery);
}

void MoneyCounterAuto::UpdateScore(int value) {
    addCointList.push_back(value);
}

void MoneyCounterAuto::OnChecking() {
    if (!counting_ && !addCointList.empty())
        ScoreCounter();
}

void MoneyCounterAuto::ScoreCounter() {
    counting_ = true;
    StartCoroutine(AddCoins());
}

Task MoneyCounterAuto::AddCoins() {
    while (!addCointList.empty()) {
        reward_ = addCointList.front();
        // Taken off the queue before the wait, so scores added meanwhile land behind it and the
        // loop still reaches them.
        addCointList.erase(addCointList.begin());
        co_await CountUp(reward_, 3, rewradMoneyText[0]);
        Write(rewradMoneyText[1], Wallet::Of(engine()).coins());
    }
    counting_ = false;
}

}  // namespace citydrive

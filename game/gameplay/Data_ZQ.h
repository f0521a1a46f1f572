#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/RewardRequests.h"

namespace citydrive {

// A result screen whose prize a rewarded video doubles (reward code 3); the dispatch doubles
// the first one shown.
class RewardDoubling {
  public:
    virtual void DoubleReward() = 0;

  protected:
    ~RewardDoubling() = default;
};

// The reward dispatch of rewarded videos. A requester writes the pending reward code, then asks
// for a video; once the reward is earned, RewardedAdWatched grants what the code names and
// reports it to the game analytics. Lives on an object that survives scene loads, so a code
// written in one scene is still pending in the next.
class Data_ZQ : public engine::Behaviour, public RewardPayments {
  public:
    static engine::Ref<Data_ZQ> Instance;
    // The pending reward code (the requests' own): it keeps the last value written and is
    // never cleared.
    static int& AdType;

    // Grants the reward of the pending code and reports it. Codes without a grant only log.
    static void RewardedAdWatched() { RewardRequests::PayPending(); }
    void PayPending() override;

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace citydrive

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"

namespace citydrive {

// The reward dispatch as seen by whoever asks for rewarded videos (the ad manager, the store
// panel): they write the pending reward code, and pay it once the video is watched. The
// dispatch registers itself when it is created; with none registered a payment is only logged.
class RewardPayments {
  public:
    virtual ~RewardPayments() = default;
    // Grants what the pending code names.
    virtual void PayPending() = 0;
};

class RewardRequests {
  public:
    // The pending reward code: it keeps the last value written and is never cleared.
    static inline int pendingCode = 0;

    // `dispatch` is a behaviour implementing RewardPayments; a destroyed one reads as absent.
    static void RegisterDispatch(engine::Behaviour* dispatch) { registered() = dispatch; }

    static void PayPending() {
        engine::log::Info("Reward Received");
        auto* dispatch = dynamic_cast<RewardPayments*>(registered().Get());
        if (!dispatch) {
            engine::log::Warn("No reward dispatch in this game; reward code {} is not paid",
                              pendingCode);
            return;
        }
        dispatch->PayPending();
    }

  private:
    static engine::Ref<engine::Behaviour>& registered() {
        static engine::Ref<engine::Behaviour> ref;
        return ref;
    }
};

}  // namespace citydrive

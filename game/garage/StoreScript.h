#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace citydrive {

// The video store: each offer pays its coins once its number of videos has been watched, and
// shows its progress as "watched / needed". Progress is saved per offer ("GetWatchVideo" + n).
class StoreScript : public engine::Behaviour {
  public:
    static engine::Ref<StoreScript> instance;

    std::vector<int> numberOfvideo;  // videos needed per offer
    std::vector<int> reward;         // coins per offer
    std::vector<engine::Ref<engine::Text>> watchvideoCount, rewardText;
    engine::Ref<engine::Text> money, cashtext;

    static std::string WatchKey(int offer) { return "GetWatchVideo" + std::to_string(offer + 1); }

    // The offer's button: asks for a video counting towards offer `no` (reward code 6).
    void ShowRewardedAd(int no);
    static void GiverewaredNow();
    // One video watched towards the offer whose video ran.
    void WatchStatus();
    void UpdateCashText(int newCoins);
    void ClickSound();

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void ShowProgress(int offer, int watched);
    int CurrentVideoNo = 0;
    int nextvideoNo = 0;
};

}  // namespace citydrive

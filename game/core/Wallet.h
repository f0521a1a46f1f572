#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/UiEvent.h"

#include <optional>

namespace citydrive {

// The player's coins and the fuel of the tank in use, shared by everything that pays, charges
// or shows them: the gameplay screens, the pickups, the reward dispatch, and the shops. Coins
// live in the saved balance ("COINSEARNED"), read and written through at every change, so a
// screen that reads the saved key agrees. Listeners name their owner and are dropped with it,
// so a scene's labels never outlive the scene while the wallet (one per engine) does.
class Wallet : public engine::EngineSystem {
  public:
    explicit Wallet(engine::Engine&) {}
    static Wallet& Of(engine::Engine& engine) { return engine.GetOrCreateSystem<Wallet>(); }

    // ---- Coins ------------------------------------------------------------------------------
    int coins() const;
    // A price is affordable when it is no more than the balance; a negative one never is.
    bool CanAfford(int price) const;
    // Adds to the balance (a full balance stays at the largest int); a negative amount is
    // refused with a warning, since a charge goes through Spend and its check.
    void Earn(int amount);
    // Takes `price` when it is affordable and says whether it did; otherwise nothing changes.
    bool Spend(int price);
    // The new balance, after every change.
    engine::UiEvent<int> coinsChanged;

    // ---- Fuel -------------------------------------------------------------------------------
    // The fill (0..1) of the tank in use as its vehicle last reported it; none before the first
    // report since the scene loaded.
    std::optional<float> fuel() const { return fuel_; }
    // The vehicle in use reports its tank at every change; the fill is clamped to 0..1 and a
    // non-finite one refused with a warning.
    void ReportFuel(float fill);
    // The fill, after every report.
    engine::UiEvent<float> fuelChanged;

    // The tank in use belongs to the scene that reported it.
    void SceneLoaded() override { fuel_.reset(); }

  private:
    void SetCoins(int balance);
    std::optional<float> fuel_;
};

}  // namespace citydrive

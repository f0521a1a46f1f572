/*
 * Keeps the coin balance in the saved preferences and the fuel fill in memory, and tells listeners
 * about both. Earn and Spend check their input, then go through SetCoins, which stores the balance
 * before it raises the event, so a listener that calls coins() already reads the new value.
 */
#include "game/core/Wallet.h"

#include "engine/log/Log.h"
#include "game/core/PrefsManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace citydrive {

int Wallet::coins() const {
    return PrefsManager::GetCoinsValue();
}

bool Wallet::CanAfford(int price) const {
    return price >= 0 && price <= coins();
}

void Wallet::Earn(int amount) {
    if (amount < 0) {
        engine::log::Warn("Wallet: refused to earn {} coins (a charge goes through Spend)", amount);
        return;
    }
    // With a balance of 2147483640 and an amount of 10, kMost - balance is 7, so the cap applies
    // before the sum could overflow.
    const int balance = coins();
    constexpr int kMost = std::numeric_limits<int>::max();
    // A balance at the top stays there instead of wrapping round to a debt.
    SetCoins(amount > kMost - balance ? kMost : balance + amount);
}

bool Wallet::Spend(int price) {
    if (!CanAfford(price))
        return false;
    SetCoins(coins() - price);
    return true;
}

void Wallet::SetCoins(int balance) {
    PrefsManager::SetCoinsValue(balance);
    coinsChanged.Invoke(balance);
}

void Wallet::ReportFuel(float fill) {
    if (!std::isfinite(fill)) {
        engine::log::Warn("Wallet: refused a fuel fill of {}", fill);
        return;
    }
    fuel_ = std::clamp(fill, 0.0f, 1.0f);
    fuelChanged.Invoke(*fuel_);
}

}  // namespace citydrive

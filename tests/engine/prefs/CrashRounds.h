#pragma once

#include <string>

#include "engine/prefs/PrefStore.h"

// What the crash test's writer saves in round i, and the check that a store holds exactly
// one round: every key from the same round, never a mix of two.
namespace engine::crash {

constexpr int kCarKeys = 20;

inline std::string GarageText(int round) {
    // Long enough to spill over several pages, so a torn write would show.
    return std::string(6000, static_cast<char>('a' + round % 26)) + std::to_string(round);
}

inline void WriteRound(PrefStore& store, int round) {
    store.SetInt("round", round);
    store.SetInt("coins", round * 37);
    store.SetFloat("speed", static_cast<float>(round) * 0.25f);
    store.SetString("driver", "driver-" + std::to_string(round));
    store.SetString("garage", GarageText(round));
    for (int k = 0; k < kCarKeys; ++k)
        store.SetInt("car" + std::to_string(k), round + k);
    if (round % 2 == 1)
        store.SetInt("odd", round);
    else
        store.DeleteKey("odd");
}

// The round the store holds (-1 when nothing was saved yet), or an explanation in `why`.
inline int ReadRound(const PrefStore& store, std::string& why) {
    const int round = store.GetInt("round", -1);
    if (round < 0)
        return -1;
    auto mismatch = [&](const std::string& key) {
        why = "key '" + key + "' is not from round " + std::to_string(round);
        return -2;
    };
    if (store.GetInt("coins", -1) != round * 37)
        return mismatch("coins");
    if (store.GetFloat("speed", -1.0f) != static_cast<float>(round) * 0.25f)
        return mismatch("speed");
    if (store.GetString("driver") != "driver-" + std::to_string(round))
        return mismatch("driver");
    if (store.GetString("garage") != GarageText(round))
        return mismatch("garage");
    for (int k = 0; k < kCarKeys; ++k)
        if (store.GetInt("car" + std::to_string(k), -1) != round + k)
            return mismatch("car" + std::to_string(k));
    if (store.HasKey("odd") != (round % 2 == 1) || (round % 2 == 1 && store.GetInt("odd") != round))
        return mismatch("odd");
    return round;
}

}  // namespace engine::crash

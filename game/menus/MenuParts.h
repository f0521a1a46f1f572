#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/core/SoundManagerZQ.h"

namespace citydrive::menus {

// A part of a menu screen shown or hidden; an absent one is skipped.
inline void Show(const engine::Ref<engine::GameObject>& part, bool shown) {
    if (part)
        part->SetActive(shown);
}

// The menu buttons' click.
inline void PlayClick() {
    if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
        sound->PlayOneShotSounds(sound->click);
}

}  // namespace citydrive::menus

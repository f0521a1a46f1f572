/*
 * Small helpers for building interface screens: one plays the click sound, the other makes a
 * centred text label.
 */
#include "content/UiPieces.h"

#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/core/SoundManagerZQ.h"

namespace citydrive::content {

using namespace engine;

void Click() {
    if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
        sound->PlayOneShotSounds(sound->click);
}

Text* Label(Transform& parent, std::string name, std::string text, Vec2 at, Vec2 size, int fontSize,
            bool bold) {
    Text* label = CreateText(parent, std::move(name), std::move(text), at, size, fontSize);
    label->alignment = TextAnchor::MiddleCenter;
    // As a raycast target the text would catch presses meant for a button underneath it.
    label->raycastTarget = false;
    label->bold = bold;
    return label;
}

}  // namespace citydrive::content

#pragma once

#include "engine/core/Object.h"

namespace engine {
class Engine;
class Button;
class GameObject;
class InputField;
class Text;
class Transform;
}  // namespace engine

namespace citydrive {
class UiManagerObject_ZQ;
}

namespace citydrive::content {

// What other components of the scene are wired to (the level manager's coin display, the
// mission timer's display and texts).
struct GameplayPanels {
    engine::Ref<engine::GameObject> coinBar;
    engine::Ref<engine::GameObject> timerObject;  // the countdown display
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Text> offerCountdownText;  // on the mission offer
    engine::Ref<engine::Text> adCountdownText;
    // The pause panel's name input and its confirm button (the name label's Displaytext).
    engine::Ref<engine::InputField> nameInput;
    engine::Ref<engine::Button> nameButton;
};

// The panels, popups and HUD pieces of the gameplay screens on the gameplay canvas, built over
// its controls: the pause button, coin bar and fuel bar (always shown), the nitro buttons and
// bar, the random reward buttons, the stunt and pickup effects, the mission offer and the
// timed ad offer, the panels that stop play (objective, out of fuel, the phone, pause, fail,
// death, level complete, victory, mission complete, wasted) and the loading panels. Every
// field of `screens` the canvas builder leaves empty is filled with the object of the same
// name; everything but the always-shown pieces starts hidden. Each panel's object carries its
// panel behaviour (game/gameplay/ScreenPanels.h), attached to `screens`, and its buttons call
// that behaviour; leaving (restart, home) calls `screens` itself.
//
// Layout (1920x1080 reference units): panels that stop play are centred cards over a dimming
// backdrop that takes every touch; the HUD pieces sit in the gaps the controls leave (top
// strip, left middle, over the car's action buttons), anchored to their corner or the
// centre, so a wider or shorter phone screen keeps them clear of the controls.
GameplayPanels BuildGameplayPanels(engine::Engine& engine, engine::Transform& canvas,
                                   UiManagerObject_ZQ& screens);

// The opaque "Loading..." panel with its progress bar and scene loader, hidden, as the last
// child of `canvas`: scenes that move on to another load behind it.
engine::GameObject* BuildSceneLoadingPanel(engine::Transform& canvas);

}  // namespace citydrive::content

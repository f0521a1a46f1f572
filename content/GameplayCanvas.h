#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace kit {
class BikeCamera;
class ThirdPersonCamera;
class ThirdPersonController;
}  // namespace kit

namespace citydrive {
class UiManagerObject_ZQ;
}

namespace citydrive::content {

struct GameplayPanels;

// What the gameplay canvas is wired to. Each may be null; its wiring is then left out.
struct GameplayCanvasInputs {
    kit::ThirdPersonController* controller = nullptr;  // its joystick is the canvas's stick
    kit::ThirdPersonCamera* camera = nullptr;          // its touchPad is the canvas's touch pad
    kit::BikeCamera* bikeCamera = nullptr;             // its gauges are MetterForBike's
    engine::GameObject* minimapCanvas = nullptr;       // becomes screens.MiniMap
};

// The on-screen layers of the gameplay scenes on one canvas, "GameplayCanvas", drawn above
// the minimap and the HUD markers: the controls of every mode, the enter and leave buttons,
// the health bars, the two-wheeler gauges and the fade overlays. Every object reference of
// `screens` is filled with the object of the same name; the caller owns the screens
// component (asleep until the scene wakes) and the game manager the buttons call.
//
// Layout (1920x1080 reference units, each group anchored to its corner of the screen, so a
// wider phone screen only moves the corners apart): controls and sticks bottom left, pedals,
// jump and the action buttons bottom right with the enter/leave buttons above them, health
// bars under the minimap at the top left, the phone button top right. The top strip between
// the minimap and the phone button is left free for the scene's own buttons.
// `panels`, when given, receives the panels' pieces that other objects are wired to.
engine::GameObject* BuildGameplayCanvas(engine::Engine& engine, UiManagerObject_ZQ& screens,
                                        const GameplayCanvasInputs& inputs,
                                        GameplayPanels* panels = nullptr);

}  // namespace citydrive::content

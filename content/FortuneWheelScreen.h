#pragma once

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive::content {

// The fortune wheel's screen: a canvas of its own over the scene, hidden until opened, built
// from wheel.json (segments, prizes, the turn, the countdown and the payment switches). Its
// "Close" button hides it again. Returns the canvas object ("FortuneWheelScreen").
engine::GameObject* BuildFortuneWheelScreen(engine::Engine& engine, int sortingOrder);

// The menu's coin wheel for a video (reward code 1) under `parent`, with its button.
void BuildMenuCoinWheel(engine::Transform& parent);

// The phone's first page gets a row of buttons: "FortuneWheel" (closes the phone and shows
// `wheelScreen`), "StartPosition" and "GoToTankPosition" (the game manager's start places).
void AddWheelToPhone(engine::Engine& engine, engine::GameObject& wheelScreen);

}  // namespace citydrive::content

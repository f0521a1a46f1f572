#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace citydrive {
class PlayerSelectionZQ;
}

namespace citydrive::content {

// The menu's selection screens (selection.json, levels.json): the turntable of selection
// items in its lit room behind the canvases ("SelectionBackdrop", turned by a
// CameraRotationZQ), the item screen "SelectionCanvas" with its stat bars, price, lock, buy and
// test-drive buttons, and the level screen "LevelCanvas" with its mode panel and a
// list of level buttons per challenge mode, all wired to `selection` (on the menu's canvas).
void BuildSelectionScreens(engine::Engine& engine, PlayerSelectionZQ& selection);

}  // namespace citydrive::content

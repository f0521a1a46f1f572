#pragma once

#include "engine/core/Types.h"
#include "engine/ui/Color.h"

#include <string>

namespace engine {

class Button;
class Engine;
class GameObject;
class HoldButton;
class Image;
class InputField;
class OnScreenStick;
class Slider;
class Text;
class Toggle;
class Transform;

// Builders for the usual UI pieces, wired the way the components expect (a button with a
// label child, a slider with its fill and handle, ...). Positions and sizes are canvas
// units; `position` is the element's centre relative to its parent's centre.

GameObject* CreateCanvas(Engine& engine, std::string name, int sortingOrder = 0,
                         Transform* parent = nullptr);
// A full-size container without a graphic, for grouping and showing/hiding.
GameObject* CreateContainer(Transform& parent, std::string name);
// An image stretched over its parent.
Image* CreatePanel(Transform& parent, std::string name, Color color);
Image* CreateImage(Transform& parent, std::string name, Vec2 position, Vec2 size,
                   Color color = Color(1.0f), std::string sprite = {});
Text* CreateText(Transform& parent, std::string name, std::string text, Vec2 position, Vec2 size,
                 int fontSize = 32);
Button* CreateButton(Transform& parent, std::string name, std::string label, Vec2 position,
                     Vec2 size = Vec2(320.0f, 100.0f));
// Background, "Fill Area/Fill" and "Handle Slide Area/Handle".
Slider* CreateSlider(Transform& parent, std::string name, Vec2 position,
                     Vec2 size = Vec2(600.0f, 40.0f), float minValue = 0.0f, float maxValue = 1.0f);
// With "Text" and "Placeholder" children.
InputField* CreateInputField(Transform& parent, std::string name, Vec2 position,
                             Vec2 size = Vec2(600.0f, 80.0f), std::string placeholder = {});
// With "Background/Checkmark" and "Label" children.
Toggle* CreateToggle(Transform& parent, std::string name, std::string label, Vec2 position,
                     Vec2 size = Vec2(300.0f, 60.0f));
// Background with a "Handle" child.
OnScreenStick* CreateStick(Transform& parent, std::string name, Vec2 position,
                           float radius = 150.0f);
HoldButton* CreateHoldButton(Transform& parent, std::string name, std::string label, Vec2 position,
                             Vec2 size = Vec2(200.0f, 200.0f));

}  // namespace engine

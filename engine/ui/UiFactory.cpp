/*
 * Builds UI controls as small trees of game objects and returns the component or object a caller
 * goes on to use. A builder makes a placed or stretched object, adds graphics and child parts,
 * and, for a compound control, adds the control component last and points it at those parts.
 * Children are created from back to front, since UiLayout draws later siblings over earlier ones.
 * Where a part must not catch the touch itself, its raycastTarget is switched off, so the hit
 * falls through to the graphic behind it.
 */
#include "engine/ui/UiFactory.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {
namespace {

// A position of (0, 0) puts the new object in the middle of its parent, whatever the parent's
// size.
GameObject* CreateRect(Transform& parent, std::string name, Vec2 position, Vec2 size) {
    GameObject* go = parent.engine().CreateGameObject(std::move(name), &parent);
    go->AddComponent<RectTransform>()->Place(Vec2(0.5f), position, size);
    return go;
}

GameObject* CreateStretched(Transform& parent, std::string name) {
    GameObject* go = parent.engine().CreateGameObject(std::move(name), &parent);
    go->AddComponent<RectTransform>()->Stretch();
    return go;
}

// Text starts out centred. Callers that want it otherwise, such as the input field and the toggle,
// change the alignment through the returned pointer.
Text* AddLabel(GameObject& go, std::string text, int fontSize, Color color) {
    Text* label = go.AddComponent<Text>();
    label->SetText(std::move(text));
    label->fontSize = fontSize;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = color;
    return label;
}

}  // namespace

// The RectTransform gets no placement here: UiLayout frames a root canvas from the canvas's own
// size and scale factor, not from this rect. Among root canvases of the same render mode, a higher
// sortingOrder is drawn later and so on top.
GameObject* CreateCanvas(Engine& engine, std::string name, int sortingOrder, Transform* parent) {
    GameObject* go = engine.CreateGameObject(std::move(name), parent);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
}

// With no graphic the container yields no element in UiLayout, so it neither draws nor blocks
// touches, while deactivating it hides its whole subtree.
GameObject* CreateContainer(Transform& parent, std::string name) {
    return CreateStretched(parent, std::move(name));
}

Image* CreatePanel(Transform& parent, std::string name, Color color) {
    Image* image = CreateStretched(parent, std::move(name))->AddComponent<Image>();
    image->color = color;
    return image;
}

Image* CreateImage(Transform& parent, std::string name, Vec2 position, Vec2 size, Color color,
                   std::string sprite) {
    Image* image = CreateRect(parent, std::move(name), position, size)->AddComponent<Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    return image;
}

Text* CreateText(Transform& parent, std::string name, std::string text, Vec2 position, Vec2 size,
                 int fontSize) {
    return AddLabel(*CreateRect(parent, std::move(name), position, size), std::move(text), fontSize,
                    colors::kWhite);
}

Button* CreateButton(Transform& parent, std::string name, std::string label, Vec2 position,
                     Vec2 size) {
    GameObject* go = CreateRect(parent, std::move(name), position, size);
    // The image shares the object with the Button, so a hit on it names the object that carries
    // the control.
    go->AddComponent<Image>()->color = Color(0.18f, 0.45f, 0.85f, 1.0f);
    Button* button = go->AddComponent<Button>();
    if (!label.empty()) {
        // The font follows the height, with the fraction cut off: 100 units give size 40, and 64
        // units give 25. An empty label creates no "Text" child at all, so code looking for one
        // must allow for that.
        Text* text = AddLabel(*CreateStretched(go->transform(), "Text"), std::move(label),
                              static_cast<int>(size.y * 0.4f), colors::kWhite);
        // The label covers the whole button and is drawn over it, so if it took touches it would
        // be hit in place of the button's image.
        text->raycastTarget = false;
    }
    return button;
}

Slider* CreateSlider(Transform& parent, std::string name, Vec2 position, Vec2 size, float minValue,
                     float maxValue) {
    GameObject* go = CreateRect(parent, std::move(name), position, size);
    // The slider's own object has no graphic, so the background supplies the touch surface along
    // its full length. The fill lies over it and therefore lets touches through.
    Image* background = CreatePanel(go->transform(), "Background", Color(0.25f, 0.25f, 0.25f, 1));
    background->raycastTarget = true;
    GameObject* fillArea = CreateStretched(go->transform(), "Fill Area");
    Image* fill = CreatePanel(fillArea->transform(), "Fill", Color(0.2f, 0.7f, 0.3f, 1.0f));
    fill->raycastTarget = false;
    GameObject* handleArea = CreateStretched(go->transform(), "Handle Slide Area");
    Image* handle = CreateImage(handleArea->transform(), "Handle", Vec2(0.0f),
                                Vec2(size.y * 1.4f, size.y * 1.4f), colors::kWhite);
    auto* handleRect = handle->GetComponent<RectTransform>();
    // Replaces the square placement from CreateImage. Both anchors sit on the left edge and span
    // the full height, so sizeDelta.x is the whole width and the zero in y adds nothing to the
    // parent's height. A slider 40 units high gets a handle 56 wide and 40 high.
    handleRect->sizeDelta = Vec2(size.y * 1.4f, 0.0f);
    handleRect->anchorMin = Vec2(0.0f, 0.0f);
    handleRect->anchorMax = Vec2(0.0f, 1.0f);

    Slider* slider = go->AddComponent<Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handleRect;
    slider->targetGraphic = handle;
    // The range goes in before the value, so the starting value is set against the new limits and
    // not the component's defaults.
    slider->SetRange(minValue, maxValue);
    slider->SetValueWithoutNotify(minValue);
    return slider;
}

InputField* CreateInputField(Transform& parent, std::string name, Vec2 position, Vec2 size,
                             std::string placeholder) {
    GameObject* go = CreateRect(parent, std::move(name), position, size);
    go->AddComponent<Image>()->color = colors::kWhite;
    const int fontSize = static_cast<int>(size.y * 0.5f);
    // Text and placeholder share the same rect, font size and left alignment, so typed text
    // appears exactly where the hint stood.
    Text* text = AddLabel(*CreateStretched(go->transform(), "Text"), "", fontSize, colors::kBlack);
    text->alignment = TextAnchor::MiddleLeft;
    text->richText = false;  // the player's text is shown as typed
    text->raycastTarget = false;
    Text* hint = AddLabel(*CreateStretched(go->transform(), "Placeholder"), std::move(placeholder),
                          fontSize, Color(0.5f, 0.5f, 0.5f, 1.0f));
    hint->alignment = TextAnchor::MiddleLeft;
    hint->italic = true;
    hint->raycastTarget = false;

    InputField* field = go->AddComponent<InputField>();
    field->textComponent = text;
    field->placeholder = hint;
    field->SetTextWithoutNotify("");
    // The field starts out empty, so the hint has to be showing from the beginning.
    hint->SetEnabled(true);
    return field;
}

Toggle* CreateToggle(Transform& parent, std::string name, std::string label, Vec2 position,
                     Vec2 size) {
    GameObject* go = CreateRect(parent, std::move(name), position, size);
    // The box is a square as high as the toggle, flush with its left edge. For 300 by 60 its
    // centre is at x = -150 + 30 = -120, so it spans -150 to -90.
    Image* box = CreateImage(go->transform(), "Background", Vec2(-size.x * 0.5f + size.y * 0.5f, 0),
                             Vec2(size.y, size.y), colors::kWhite);
    Image* check = CreateImage(box->transform(), "Checkmark", Vec2(0.0f),
                               Vec2(size.y * 0.7f, size.y * 0.7f), Color(0.1f, 0.6f, 0.2f, 1.0f));
    check->raycastTarget = false;
    // The label takes the width the box leaves over. For 300 by 60 it is 240 wide and centred at x
    // = 30, so it spans -90 to 150 and begins where the box ends.
    Text* text = CreateText(go->transform(), "Label", std::move(label), Vec2(size.y * 0.5f, 0.0f),
                            Vec2(size.x - size.y, size.y), static_cast<int>(size.y * 0.5f));
    text->alignment = TextAnchor::MiddleLeft;

    Toggle* toggle = go->AddComponent<Toggle>();
    toggle->targetGraphic = box;
    toggle->graphic = check;
    toggle->SetIsOnWithoutNotify(false);
    return toggle;
}

OnScreenStick* CreateStick(Transform& parent, std::string name, Vec2 position, float radius) {
    // The radius is half the background's side, and it also serves as the handle's movement range.
    // With 150 the background is 300 across and the handle 120.
    GameObject* go = CreateRect(parent, std::move(name), position, Vec2(radius * 2.0f));
    go->AddComponent<Image>()->color = Color(1.0f, 1.0f, 1.0f, 0.35f);
    Image* handle = CreateImage(go->transform(), "Handle", Vec2(0.0f), Vec2(radius * 0.8f),
                                Color(1.0f, 1.0f, 1.0f, 0.8f));
    // Touches on the handle must reach the background image, which sits on the same object as the
    // stick component.
    handle->raycastTarget = false;
    OnScreenStick* stick = go->AddComponent<OnScreenStick>();
    stick->movementRange = radius;
    stick->handle = handle->GetComponent<RectTransform>();
    return stick;
}

HoldButton* CreateHoldButton(Transform& parent, std::string name, std::string label, Vec2 position,
                             Vec2 size) {
    GameObject* go = CreateRect(parent, std::move(name), position, size);
    go->AddComponent<Image>()->color = Color(1.0f, 1.0f, 1.0f, 0.5f);
    if (!label.empty()) {
        // As with CreateButton, the label lets touches through to the image on the control's own
        // object.
        Text* text = AddLabel(*CreateStretched(go->transform(), "Text"), std::move(label),
                              static_cast<int>(size.y * 0.25f), colors::kWhite);
        text->raycastTarget = false;
    }
    return go->AddComponent<HoldButton>();
}

}  // namespace engine

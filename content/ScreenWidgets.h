/*
 * Small helpers for putting together screens and the rooms shown behind them: materials and slabs
 * for the 3D part, buttons and labels for the canvas part. The widget makers create their piece at
 * a zero offset and then pass it through Place, which sets the anchor and the final position. The
 * pointers returned are for further set-up; the objects hang under the parent given.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Primitives.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

#include <functional>
#include <memory>
#include <string>

namespace citydrive::content::widgets {

// Canvas anchors (x, y in 0..1 of the screen, y up) the screens place their pieces by.
inline constexpr engine::Vec2 kCentre{0.5f, 0.5f};
inline constexpr engine::Vec2 kTopLeft{0.0f, 1.0f};
inline constexpr engine::Vec2 kTopCentre{0.5f, 1.0f};
inline constexpr engine::Vec2 kTopRight{1.0f, 1.0f};
inline constexpr engine::Vec2 kLeftMiddle{0.0f, 0.5f};
inline constexpr engine::Vec2 kRightMiddle{1.0f, 0.5f};
inline constexpr engine::Vec2 kBottomCentre{0.5f, 0.0f};

// The pieces the menu and garage screens and their turntable rooms are made of.

inline std::shared_ptr<engine::Material> Paint(std::string name, engine::Color color) {
    // A new material on each call, so a caller may change the result without touching other
    // pieces.
    auto m = std::make_shared<engine::Material>(std::move(name));
    m->color = color;
    return m;
}

inline engine::GameObject* Slab(engine::Engine& engine, engine::Transform& parent, std::string name,
                                engine::Vec3 centre, engine::Vec3 size,
                                const std::shared_ptr<engine::Material>& look,
                                engine::PrimitiveType type = engine::PrimitiveType::Cube) {
    engine::GameObject* slab = engine::CreatePrimitive(engine, type, &parent, look);
    slab->SetName(std::move(name));
    slab->transform().SetLocalPosition(centre);
    slab->transform().SetLocalScale(size);
    return slab;
}

// A widget moved to `position` from `anchor` (a point of its parent, 0..1 each way).
template <typename T>
T* Place(T* widget, engine::Vec2 anchor, engine::Vec2 position) {
    // The widget must have a RectTransform, as it is used unchecked. Its present size is handed
    // back to the rect, so only the anchor and position change.
    auto* rect = widget->template GetComponent<engine::RectTransform>();
    rect->Place(anchor, position, rect->sizeDelta);
    return widget;
}

// `position` counts from the anchor with y up: (-200, -70) from kTopRight is 200 left of and 70
// below that corner.
inline engine::Button* MakeButton(engine::Transform& parent, std::string name, std::string label,
                                  engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                                  std::function<void()> action) {
    engine::Button* button = Place(
        engine::CreateButton(parent, std::move(name), std::move(label), engine::Vec2(0.0f), size),
        anchor, position);
    button->onClick.AddListener(std::move(action));
    return button;
}

// A centred label that lets clicks through.
inline engine::Text* MakeLabel(engine::Transform& parent, std::string name, std::string text,
                               engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                               int fontSize, engine::Color color = engine::colors::kWhite) {
    engine::Text* label = Place(engine::CreateText(parent, std::move(name), std::move(text),
                                                   engine::Vec2(0.0f), size, fontSize),
                                anchor, position);
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->color = color;
    // A label often lies on top of a button; as a raycast target it would take the click meant for
    // the button.
    label->raycastTarget = false;
    return label;
}

}  // namespace citydrive::content::widgets

/*
 * Holds a number in a range and shows it by moving the anchors of a fill and a handle. Setters,
 * range changes and pointer input end in Set, which clamps, stores, redraws and then notifies. A
 * press or drag is converted to a 0..1 position along the track, and from there to a value.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::Awake() {
    Selectable::Awake();
    value_ = Clamped(value_);
    UpdateVisuals();
}

void Slider::SetRange(float minValue, float maxValue) {
    minValue_ = minValue;
    maxValue_ = maxValue;
    // Setting the same value again applies the new limits: with value 8, a range of 0..5 gives 5
    // and reports it, while 0..10 reports nothing.
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
    wholeNumbers_ = wholeNumbers;
    Set(value_, true);
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::Clamped(float value) const {
    // NaN is replaced first, since it would pass through std::clamp and then compare unequal to
    // itself in Set, notifying on every call.
    if (std::isnan(value))
        value = minValue_;
    // The range may be given backwards, but std::clamp needs its lower bound first.
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    value = std::clamp(value, lo, hi);
    return wholeNumbers_ ? std::round(value) : value;
}

void Slider::Set(float value, bool notify) {
    const float clamped = Clamped(value);
    const bool changed = clamped != value_;
    value_ = clamped;
    UpdateVisuals();
    // Listeners run last, so they see the stored value and the moved handle.
    if (changed && notify)
        onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // A range of almost no width would make the division below meaningless, so it reads as 0.
    if (std::abs(maxValue_ - minValue_) < 1e-6f)
        return 0.0f;
    return math::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float normalized) {
    // In a range of -10..10, 0.75 becomes -10 + 20 * 0.75 = 5. Set may still round the result.
    SetValue(math::LerpUnclamped(minValue_, maxValue_, math::Clamp01(normalized)));
}

bool Slider::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

// The index into a Vec2: 0 for x, 1 for y. Only the anchors on this axis are moved.
int Slider::axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft
               ? 0
               : 1;
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    // At 0.3 the fill spans 0..0.3, or 0.7..1 when reversed, so it grows from the end where the
    // slider starts.
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin[a] = reversed() ? 1.0f - n : 0.0f;
        fill->anchorMax[a] = reversed() ? 1.0f : n;
    }
    if (RectTransform* handle = handleRect.Get()) {
        const float at = reversed() ? 1.0f - n : n;
        // Equal anchors have no span between them, so the handle keeps its own length and only its
        // place changes.
        handle->anchorMin[a] = at;
        handle->anchorMax[a] = at;
    }
}

// The track is the handle's area (its parent), else the fill's, else the slider itself.
void Slider::FollowPointer(const PointerEventData& data) {
    const RectTransform* area = GetComponent<RectTransform>();
    for (const Ref<RectTransform>& part : {handleRect, fillRect})
        if (const RectTransform* rt = part.Get(); rt && rt->transform().parent())
            if (auto* parent =
                    rt->transform().parent()->gameObject().GetComponent<RectTransform>()) {
                area = parent;
                break;
            }
    if (!area)
        return;
    Vec2 local;
    if (!area->ScreenToLocal(data.position, &local))
        return;
    const Rect r = area->rect();
    const int a = axis();
    const float extent = a == 0 ? r.width : r.height;
    if (extent <= 0.0f)
        return;
    // The rect is measured around the pivot, so its near edge is taken off first: with r.x = -100,
    // a width of 200 and local.x = 50, t is 150 / 200 = 0.75.
    float t = ((a == 0 ? local.x - r.x : local.y - r.y)) / extent;
    t = math::Clamp01(t);
    SetNormalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    // The base goes first to record the press; the value then jumps to the pointer without waiting
    // for a drag.
    Selectable::OnPointerDown(data);
    if (IsInteractable())
        FollowPointer(data);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable())
        FollowPointer(data);
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Full-screen layers that are not part of any scene: a shown advertisement, a consent form.
// Their owners (the service stand-ins) keep them up to date; the desktop draws them over
// the game and forwards a click on the close button; headless runs only keep the state.
struct Overlay {
    uint64_t id = 0;
    std::string name;  // how scripts reach it: "<name>/Close" is its close button
    std::string title;
    std::string body;
    float secondsLeft = 0.0f;  // shown as a countdown when positive
    bool closable = true;      // whether the close button is offered yet
    std::function<void()> onClose;
};

// Where an overlay's close button sits on a screen of `width` x `height` (any unit), measured
// from the top-left corner: the desktop draws it there and a touch there presses it.
struct OverlayButtonRect {
    float left, top, width, height;
    bool Contains(float x, float y) const {
        return x >= left && x <= left + width && y >= top && y <= top + height;
    }
};
inline OverlayButtonRect OverlayCloseButton(float width, float height) {
    const float w = height * 0.18f, h = height * 0.07f, margin = height * 0.03f;
    return {width - w - margin, margin, w, h};
}

class Overlays {
  public:
    uint64_t Show(Overlay overlay) {
        overlay.id = nextId_++;
        items_.push_back(std::move(overlay));
        return items_.back().id;
    }
    Overlay* Get(uint64_t id) {
        for (Overlay& o : items_)
            if (o.id == id)
                return &o;
        return nullptr;
    }
    // The topmost shown overlay of that name, or null.
    Overlay* Find(std::string_view name) {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }
    // The one a touch reaches: the last shown, drawn over the others.
    Overlay* Top() { return items_.empty() ? nullptr : &items_.back(); }
    void Hide(uint64_t id) {
        std::erase_if(items_, [id](const Overlay& o) { return o.id == id; });
    }
    // The close button, as the player presses it; the owner decides what closing means.
    void RequestClose(uint64_t id) {
        if (Overlay* o = Get(id); o && o->closable && o->onClose) {
            auto onClose = o->onClose;
            onClose();
        }
    }
    const std::vector<Overlay>& items() const { return items_; }

  private:
    std::vector<Overlay> items_;
    uint64_t nextId_ = 1;
};

}  // namespace engine

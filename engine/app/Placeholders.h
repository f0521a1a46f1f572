#pragma once

#include "engine/core/Types.h"
#include "engine/ui/Rect.h"

#include <string>
#include <vector>

namespace engine {

// A labelled box over the game that stands for something a simulated service shows in it (a
// banner ad), drawn where the real thing would sit. Sizes are density-independent pixels, as
// the services give them: one per screen pixel on a 720-pixel-tall screen, scaled with the
// screen's height.
struct ScreenPlaceholder {
    std::string label;
    Vec2 anchor{0.5f, 0.0f};  // the point of the screen it hangs from, 0..1 from bottom-left
    Vec2 pivot{0.5f, 0.0f};   // the point of the box that sits there, 0..1
    Vec2 sizeDp{320.0f, 50.0f};

    bool operator==(const ScreenPlaceholder&) const = default;

    static float PixelsPerDp(Vec2 screen) { return screen.y / 720.0f; }
    // Screen pixels, from the bottom-left corner.
    Rect ScreenRect(Vec2 screen) const {
        const Vec2 size = sizeDp * PixelsPerDp(screen);
        const Vec2 at = anchor * screen - pivot * size;
        return Rect{at.x, at.y, size.x, size.y};
    }
};

// The placeholders shown now, each kept up to date by its owner.
class Placeholders {
  public:
    // Replaces everything `owner` shows (a name of the owner's choosing) with `shown`.
    void Set(const std::string& owner, std::vector<ScreenPlaceholder> shown) {
        std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner; });
        for (ScreenPlaceholder& p : shown)
            entries_.push_back(Entry{owner, std::move(p)});
    }
    std::vector<ScreenPlaceholder> items() const {
        std::vector<ScreenPlaceholder> out;
        for (const Entry& e : entries_)
            out.push_back(e.placeholder);
        return out;
    }

  private:
    struct Entry {
        std::string owner;
        ScreenPlaceholder placeholder;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine

#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {

// Named navigation areas. An area index is a bit position in an area mask, so mask
// `1 << GetAreaFromName("Walkable")` selects walkable ground only and kAllAreas selects every
// area. "Not Walkable" is special: geometry of that area is a solid obstacle, and nothing from
// its lowest surface to its highest (ground it is sunk into included) can be walked on.
class NavAreas {
  public:
    // Detour keeps 16 flag bits per polygon, one per area.
    static constexpr int kMaxAreas = 16;
    static constexpr int kWalkable = 0;
    static constexpr int kNotWalkable = 1;
    static constexpr int kJump = 2;
    static constexpr int kAllAreas = -1;

    NavAreas();

    // The index of the named area, or -1 when no area has that name.
    int GetAreaFromName(std::string_view name) const;
    // The index of the named area, defined first if it is new; -1 when all slots are taken.
    int Define(std::string_view name);
    // Empty for an unused or out-of-range index.
    const std::string& NameOf(int area) const;
    static constexpr int MaskOf(int area) { return area >= 0 && area < kMaxAreas ? 1 << area : 0; }

  private:
    std::array<std::string, kMaxAreas> names_;
};

}  // namespace engine

#pragma once

#include "engine/core/Types.h"

#include <optional>
#include <string_view>

namespace engine {

// Linear RGBA, each 0..1.
using Color = Vec4;

namespace colors {
inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace colors

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name of the text tags ("red",
// "lime", "grey"...; case ignored). Anything else is nothing.
std::optional<Color> ParseColor(std::string_view text);

}  // namespace engine

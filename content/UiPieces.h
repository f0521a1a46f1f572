#pragma once

#include "engine/core/Types.h"

#include <string>

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace citydrive::content {

// The interface click, when a sound manager is there.
void Click();
// A centred label that takes no touches.
engine::Text* Label(engine::Transform& parent, std::string name, std::string text, engine::Vec2 at,
                    engine::Vec2 size, int fontSize, bool bold = false);

}  // namespace citydrive::content

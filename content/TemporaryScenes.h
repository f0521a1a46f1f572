#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace citydrive::content {

// TEMPORARY stand-in screens (see TemporaryScenes.cpp).
void BuildScreenSelection(engine::Engine& engine);
void BuildMenuScene(engine::Engine& engine);
void BuildGameplayScene(engine::Engine& engine, const std::string& title);

}  // namespace citydrive::content

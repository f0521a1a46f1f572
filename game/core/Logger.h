#pragma once

#include "engine/core/Component.h"

#include <string>

namespace citydrive {

// The log switch: created in the splash scene, it survives every scene load and turns the
// platform log output off, so a shipped game is silent (lines are still captured).
class Logger : public engine::Behaviour {
  public:
    static void ShowLog(const std::string& Log, bool isError);

  protected:
    void Awake() override;
};

}  // namespace citydrive

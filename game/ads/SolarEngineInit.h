#pragma once

#include "engine/core/Component.h"

#include <nlohmann/json.hpp>

#include <string>

namespace citydrive {

// Starts the install-attribution and ad-revenue service. Its app key is a setting, never part
// of the code: the scene's `appKey`, else the program's setting (SetAppKeySetting). The key
// only ever appears masked in the logs.
class SolarEngineInit : public engine::Behaviour {
  public:
    std::string appKey;

    static void SetAppKeySetting(std::string key);
    static const std::string& AppKeySetting();

    void onInitCallback(int code);
    void attributionCallback(int errorCode, const nlohmann::json& attribution);

  protected:
    void Start() override;
};

}  // namespace citydrive

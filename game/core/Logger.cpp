/*
 * Sends text to the engine log as an error or as information, and switches log output off on
 * waking.
 */
#include "game/core/Logger.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace citydrive {

void Logger::ShowLog(const std::string& Log, bool isError) {
    if (isError)
        engine::log::Error("{}", Log);
    else
        engine::log::Info("{}", Log);
}

void Logger::Awake() {
    engine().DontDestroyOnLoad(&gameObject());
    engine::log::SetEnabled(false);
}

}  // namespace citydrive

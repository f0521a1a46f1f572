#pragma once

#include "kit/common/Namespaces.h"

#include <optional>
#include <string_view>

namespace kit::services {

// The thread a service hands a callback to the game from. Real SDKs do either, per ad unit or
// per call, so our stand-ins do both; game code only ever sees the main thread.
enum class CallbackThread { Main, Worker };

inline std::optional<CallbackThread> ParseCallbackThread(std::string_view text) {
    if (text == "main")
        return CallbackThread::Main;
    if (text == "worker")
        return CallbackThread::Worker;
    return std::nullopt;
}

inline std::string_view CallbackThreadName(CallbackThread thread) {
    return thread == CallbackThread::Main ? "main" : "worker";
}

}  // namespace kit::services

#pragma once

#include "kit/common/Namespaces.h"

#include <string>
#include <string_view>

namespace kit::services {

// A secret as it may appear in a log line: only its last four characters, and nothing of a
// short one, so a leaked log never carries a usable key.
inline std::string MaskSecret(std::string_view secret) {
    constexpr size_t kShown = 4;
    if (secret.size() < 2 * kShown)
        return std::string(secret.size(), '*');
    return std::string(secret.size() - kShown, '*') +
           std::string(secret.substr(secret.size() - kShown));
}

}  // namespace kit::services

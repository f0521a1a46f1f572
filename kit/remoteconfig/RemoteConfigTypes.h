#pragma once

#include "kit/common/Namespaces.h"

#include <string>
#include <string_view>

namespace kit::remoteconfig {

// The result of the dependency check: 0 means the service can be used.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdateRequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};

inline std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

// The outcome of the last fetch: 0 means success.
enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };

// How an asynchronous call of the service ended.
enum class TaskStatus { RanToCompletion, Faulted, Canceled };

// Where a value read by key came from.
enum class ValueSource { Static, Default, Remote };

// The service's app handle.
struct ServiceApp {
    std::string name = "[DEFAULT]";
    std::string projectId = "citydrive-simulated";
};

}  // namespace kit::remoteconfig

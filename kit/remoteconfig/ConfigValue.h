#pragma once

#include "kit/common/Namespaces.h"

#include "kit/remoteconfig/RemoteConfigTypes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace kit::remoteconfig {

// One remote value read by key. An absent key reads as the static value: false, 0 and "".
// Texts convert as the service converts them: "true"/"1"/"yes"/"on" (any case) are true, and
// a number written as text reads as that number.
class ConfigValue {
  public:
    ConfigValue() = default;
    ConfigValue(nlohmann::json value, ValueSource source)
        : value_(std::move(value)), source_(source) {}

    bool BooleanValue() const;
    int64_t LongValue() const;
    double DoubleValue() const;
    std::string StringValue() const;
    ValueSource source() const { return source_; }

  private:
    nlohmann::json value_;  // null for a static value
    ValueSource source_ = ValueSource::Static;
};

}  // namespace kit::remoteconfig

/*
 * Converts a stored JSON value to the type the caller asks for, without throwing on a mismatch:
 * what cannot be converted reads as false, 0 or an empty text. The numeric readers share a path,
 * as LongValue falls back on DoubleValue for texts that are not plain integers and passes the
 * result through Clamped.
 */
#include "kit/remoteconfig/ConfigValue.h"

#include "kit/common/Namespaces.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace kit::remoteconfig {
namespace {

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Casting an out-of-range double to int64_t is undefined, so the limits are tested first.
// Fractions are cut toward zero: -2.7 gives -2. NaN and the infinities give 0.
int64_t Clamped(double number) {
    if (!std::isfinite(number))
        return 0;
    constexpr double kMax = 9.2233720368547748e18;  // 2^63, the first double out of range
    if (number >= kMax)
        return std::numeric_limits<int64_t>::max();
    if (number <= -kMax)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(number);
}

}  // namespace

bool ConfigValue::BooleanValue() const {
    if (value_.is_boolean())
        return value_.get<bool>();
    if (value_.is_number())
        return value_.get<double>() != 0.0;
    if (value_.is_string()) {
        const std::string text = Lower(value_.get<std::string>());
        return text == "true" || text == "1" || text == "yes" || text == "y" || text == "on" ||
               text == "t";
    }
    return false;
}

int64_t ConfigValue::LongValue() const {
    // Must come before the is_number_integer test, which is also true for unsigned values.
    // Anything above the int64_t maximum is held at that maximum.
    if (value_.is_number_unsigned())
        return static_cast<int64_t>(
            std::min<uint64_t>(value_.get<uint64_t>(), std::numeric_limits<int64_t>::max()));
    if (value_.is_number_integer())
        return value_.get<int64_t>();
    if (value_.is_number())
        return Clamped(value_.get<double>());
    if (value_.is_boolean())
        return value_.get<bool>() ? 1 : 0;
    if (value_.is_string()) {
        const std::string text = value_.get<std::string>();
        int64_t number = 0;
        // Parsing as an integer first keeps large values exact, which a double would round above
        // 2^53. The whole text must be used up: "2.9" stops at the point, goes through DoubleValue
        // and becomes 2, while "5 km" fails both parses and gives 0.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error == std::errc() && end == text.data() + text.size())
            return number;
        return Clamped(DoubleValue());
    }
    return 0;
}

double ConfigValue::DoubleValue() const {
    if (value_.is_number())
        return value_.get<double>();
    if (value_.is_boolean())
        return value_.get<bool>() ? 1.0 : 0.0;
    if (value_.is_string()) {
        const std::string text = value_.get<std::string>();
        double number = 0.0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error == std::errc() && end == text.data() + text.size())
            return number;
    }
    return 0.0;
}

std::string ConfigValue::StringValue() const {
    if (value_.is_string())
        return value_.get<std::string>();
    if (value_.is_null())
        return {};
    // Other types come back as their JSON text, so the number 20 reads as "20" and true as "true".
    return value_.dump();
}

}  // namespace kit::remoteconfig

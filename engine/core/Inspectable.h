#pragma once

#include "engine/core/Types.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class Component;
class GameObject;

// The fields a component type lets scripts, the dump and the developer overlay read: each
// declared once, beside the component, with its name, type and getter (a small property
// reflection). Vectors and colours are read whole or by one part: "position.y", "color.a".
enum class FieldType { Bool, Int, Float, Text, Vec3, Color };

using FieldValue = std::variant<bool, int64_t, double, std::string, Vec3, Vec4>;

struct InspectableField {
    std::string name;
    FieldType type;
    std::function<FieldValue(const Component&)> get;
};

template <typename T, typename Getter>
InspectableField Field(std::string name, Getter getter) {
    using R = std::decay_t<std::invoke_result_t<Getter, const T&>>;
    FieldType type;
    if constexpr (std::is_same_v<R, bool>)
        type = FieldType::Bool;
    else if constexpr (std::is_integral_v<R> || std::is_enum_v<R>)
        type = FieldType::Int;
    else if constexpr (std::is_floating_point_v<R>)
        type = FieldType::Float;
    else if constexpr (std::is_convertible_v<R, std::string>)
        type = FieldType::Text;
    else if constexpr (std::is_same_v<R, Vec3>)
        type = FieldType::Vec3;
    else {
        static_assert(std::is_same_v<R, Vec4>, "a field is a bool, number, text, Vec3 or colour");
        type = FieldType::Color;
    }
    return {std::move(name), type, [getter](const Component& c) -> FieldValue {
                const R value = getter(static_cast<const T&>(c));
                if constexpr (std::is_same_v<R, bool>)
                    return value;
                else if constexpr (std::is_enum_v<R>)
                    return static_cast<int64_t>(value);
                else if constexpr (std::is_integral_v<R>)
                    return static_cast<int64_t>(value);
                else if constexpr (std::is_floating_point_v<R>)
                    return static_cast<double>(value);
                else if constexpr (std::is_convertible_v<R, std::string>)
                    return std::string(value);
                else
                    return value;
            }};
}

// A declared component type: its name as scripts write it, its own fields, and the declared
// type it derives from (Text from Graphic), whose fields it has too. A component declares it
// by overriding Component::inspectable() with a function-local static, so nothing depends on
// the order of static initialisation or on the linker keeping a file.
struct InspectableType {
    std::string name;
    std::vector<InspectableField> fields;
    const InspectableType* base = nullptr;
};

namespace inspect {

// A component's declared type and every field it has, its bases' first; null when undeclared.
const InspectableType* TypeOf(const Component& component);
std::vector<const InspectableField*> FieldsOf(const Component& component);
// Whether the component is of the declared type `name` or derives from it.
bool IsA(const Component& component, std::string_view name);

// The value at "Component.field[.part]" on an object, or why there is none.
struct Lookup {
    std::optional<FieldValue> value;
    std::string error;
};
Lookup Read(const GameObject& object, std::string_view componentDotField);

// A value as the dump and messages write it: 60.5, true, "text" as is, (1, 2, 3).
std::string ToText(const FieldValue& value);

}  // namespace inspect
}  // namespace engine

#pragma once

#include "engine/core/Types.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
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

// A declared component type: its name as scripts write it and its own fields; a type derived
// from a declared one (Text from Graphic) names its base and inherits the base's fields.
struct InspectableType {
    std::string name;
    std::vector<InspectableField> fields;
    std::optional<std::type_index> base;
};

namespace inspect {

// Declares T's fields; returns true so a file can declare at namespace scope:
//   const bool kFields = inspect::Declare<Camera>("Camera", {Field<Camera>("fieldOfView", ...)});
bool Declare(std::type_index type, std::string name, std::vector<InspectableField> fields,
             std::optional<std::type_index> base = std::nullopt);
template <typename T>
bool Declare(std::string name, std::vector<InspectableField> fields) {
    return Declare(std::type_index(typeid(T)), std::move(name), std::move(fields));
}
template <typename T, typename Base>
bool DeclareDerived(std::string name, std::vector<InspectableField> fields) {
    static_assert(std::is_base_of_v<Base, T>);
    return Declare(std::type_index(typeid(T)), std::move(name), std::move(fields),
                   std::type_index(typeid(Base)));
}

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

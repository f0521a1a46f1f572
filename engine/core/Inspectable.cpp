/*
 * Reads declared component fields by a text path and turns their values into text. Read splits the
 * path, finds the component through its chain of declared types, then runs the matching field's
 * getter and, if asked, picks one part of the result. Failures come back as a message in Lookup
 * and not as an exception thrown here. The type descriptions are reached by pointer, so they must
 * outlive the lists returned by FieldsOf.
 */
#include "engine/core/Inspectable.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <spdlog/fmt/fmt.h>

namespace engine::inspect {
namespace {

// The chain from the component's own declared type down to its first declared base.
std::vector<const InspectableType*> Chain(const Component& component) {
    // Ordered from most derived to base; an undeclared component gives an empty chain, so it has
    // no fields and matches no name.
    std::vector<const InspectableType*> chain;
    for (const InspectableType* t = component.inspectable(); t; t = t->base)
        chain.push_back(t);
    return chain;
}

// Fixed six decimals, then trailing zeros and a bare point are cut: 60.5 goes from 60.500000 to
// 60.5, and 100 from 100.000000 to 100, the point keeping its own zeros from being cut. A tiny
// negative such as -0.0000001 rounds to -0 and is written 0.
std::string Number(double d) {
    std::string text = fmt::format("{:.6f}", d);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

// The letter's place in the list is the component index, so "a" on a colour gives index 3. A
// longer part, an unknown letter or a value that is neither vector nor colour gives nullopt.
std::optional<double> Part(const FieldValue& value, std::string_view part) {
    static constexpr std::string_view kVec = "xyz", kColor = "rgba";
    if (part.size() != 1)
        return std::nullopt;
    if (const auto* v = std::get_if<Vec3>(&value)) {
        const size_t i = kVec.find(part[0]);
        return i == std::string_view::npos ? std::nullopt : std::optional<double>((*v)[int(i)]);
    }
    if (const auto* c = std::get_if<Vec4>(&value)) {
        const size_t i = kColor.find(part[0]);
        return i == std::string_view::npos ? std::nullopt : std::optional<double>((*c)[int(i)]);
    }
    return std::nullopt;
}

}  // namespace

const InspectableType* TypeOf(const Component& component) {
    return component.inspectable();
}

std::vector<const InspectableField*> FieldsOf(const Component& component) {
    std::vector<const InspectableType*> chain = Chain(component);
    std::vector<const InspectableField*> fields;
    // Walks the chain backwards so that base fields come first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const InspectableField& f : (*it)->fields)
            fields.push_back(&f);
    return fields;
}

bool IsA(const Component& component, std::string_view name) {
    for (const InspectableType* t : Chain(component))
        if (t->name == name)
            return true;
    return false;
}

// Splits at the first two dots: "Transform.position.y" gives component Transform, field position
// and part y. Later dots stay in the part, which Part then rejects for its length.
Lookup Read(const GameObject& object, std::string_view path) {
    const size_t dot = path.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == path.size())
        return {std::nullopt, "a field is written Component.field"};
    const std::string_view componentName = path.substr(0, dot);
    std::string_view fieldName = path.substr(dot + 1);
    std::string_view part;
    if (const size_t second = fieldName.find('.'); second != std::string_view::npos) {
        part = fieldName.substr(second + 1);
        fieldName = fieldName.substr(0, second);
    }
    const Component* component = nullptr;
    // The transform is not in components(), so it is tried separately and wins over a listed
    // component.
    if (IsA(object.transform(), componentName))
        component = &object.transform();
    // The first live match is kept; testing component first stops later ones from replacing it.
    for (const auto& c : object.components())
        if (!component && !c->IsPendingDestroy() && IsA(*c, componentName))
            component = c.get();
    if (!component)
        return {std::nullopt, fmt::format("{} has no {} component with declared fields",
                                          object.name(), componentName)};
    // Fields come base first, so if a derived type repeats a name, the base's field is the one
    // read.
    for (const InspectableField* f : FieldsOf(*component)) {
        if (f->name != fieldName)
            continue;
        FieldValue value = f->get(*component);
        if (part.empty())
            return {std::move(value), {}};
        if (auto p = Part(value, part))
            return {FieldValue(*p), {}};
        return {std::nullopt,
                fmt::format("{}.{} has no part '{}'", componentName, fieldName, part)};
    }
    // The error lists the fields that do exist, so a misspelt name can be corrected from the
    // message.
    std::string known;
    for (const InspectableField* f : FieldsOf(*component))
        known += (known.empty() ? "" : ", ") + f->name;
    return {std::nullopt,
            fmt::format("{} declares no field '{}' (it has: {})", componentName, fieldName, known)};
}

std::string ToText(const FieldValue& value) {
    struct Visitor {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return Number(d); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const Vec3& v) const {
            return fmt::format("({}, {}, {})", Number(v.x), Number(v.y), Number(v.z));
        }
        std::string operator()(const Vec4& c) const {
            return fmt::format("({}, {}, {}, {})", Number(c.x), Number(c.y), Number(c.z),
                               Number(c.w));
        }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace engine::inspect

/*
 * Builds one JSON document of the engine's state in memory and writes it to a file in one go.
 * WriteDump collects the saved keys, state values and analytics events itself, and for the loaded
 * scenes calls Tree on each root object; Tree recurses into the children and asks Components for
 * the declared fields, which FieldJson converts. The document is turned to text before the file is
 * opened, so an exception while building it leaves an existing file untouched.
 */
#include "app/Dump.h"

#include "engine/core/Engine.h"
#include "engine/core/Inspectable.h"
#include "kit/analytics/AnalyticsServices.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace citydrive {
namespace {

using nlohmann::json;

// Vectors become plain arrays, so a Vec3 of 1, 2, 3 is [1.0, 2.0, 3.0]. The library writes a NaN
// or infinite number as null.
json FieldJson(const engine::FieldValue& v) {
    struct Visitor {
        json operator()(bool b) const { return b; }
        json operator()(int64_t i) const { return i; }
        json operator()(double d) const { return d; }
        json operator()(const std::string& s) const { return s; }
        json operator()(const engine::Vec3& v) const { return {v.x, v.y, v.z}; }
        json operator()(const engine::Vec4& c) const { return {c.x, c.y, c.z, c.w}; }
    };
    return std::visit(Visitor{}, v);
}

// The declared fields of each component that has some, by component type.
json Components(const engine::GameObject& go) {
    json components = json::object();
    auto add = [&](const engine::Component& c) {
        const engine::InspectableType* type = engine::inspect::TypeOf(c);
        // The result is keyed by type name, so when an object has two components of one type the
        // first one's values are kept and the second is skipped.
        if (!type || components.contains(type->name))
            return;
        json fields = json::object();
        for (const engine::InspectableField* f : engine::inspect::FieldsOf(c))
            fields[f->name] = FieldJson(f->get(c));
        components[type->name] = std::move(fields);
    };
    add(go.transform());
    for (const auto& c : go.components())
        if (!c->IsPendingDestroy())
            add(*c);
    return components;
}

json Tree(const engine::GameObject& go) {
    const engine::Vec3 p = go.transform().position();
    json node{{"name", go.name()},
              {"active", go.activeSelf()},
              {"activeInHierarchy", go.activeInHierarchy()},
              {"position", {p.x, p.y, p.z}},
              {"components", Components(go)}};
    json children = json::array();
    for (engine::Transform* child : go.transform().children())
        children.push_back(Tree(child->gameObject()));
    // A leaf gets no "children" key at all, so readers must not count on it.
    if (!children.empty())
        node["children"] = std::move(children);
    return node;
}

json StateJson(const engine::StateValues::Value& v) {
    return std::visit([](const auto& x) { return json(x); }, v);
}

}  // namespace

std::optional<std::string> WriteDump(engine::Engine& engine, const std::filesystem::path& file) {
    json prefs = json::object();
    for (const auto& [key, value] : engine.prefs().Entries())
        prefs[key] = std::visit([](const auto& x) { return json(x); }, value);
    json states = json::object();
    for (const auto& [name, value] : engine.states().Snapshot())
        states[name] = StateJson(value);
    json scenes = json::array();
    for (engine::Scene* scene : engine.loadedScenes()) {
        json roots = json::array();
        for (engine::GameObject* root : scene->GetRootGameObjects())
            roots.push_back(Tree(*root));
        scenes.push_back({{"name", scene->name()},
                          {"buildIndex", scene->buildIndex()},
                          {"objects", std::move(roots)}});
    }
    // Saved keys and game texts may hold any bytes; replace what is not UTF-8 rather than fail.
    constexpr auto kReplace = json::error_handler_t::replace;
    // Parsing refuses ill-formed UTF-8 with an exception, so the events are first dumped with
    // replacement and only then parsed back into the document.
    json dump{
        {"prefs", std::move(prefs)},
        {"states", std::move(states)},
        {"scenes", std::move(scenes)},
        {"activeScene", engine.activeScene().name()},
        {"events", json::parse(kit::analytics::AnalyticsServices::Of(engine).sink().ToJson().dump(
                       -1, ' ', false, kReplace))}};
    const std::string text = dump.dump(2, ' ', false, kReplace) + '\n';
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (out == nullptr)
        return "the dump could not be written to " + file.string() + ": " + std::strerror(errno);
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Kept now because fclose may change errno before the message is made.
    const int writeErrno = errno;
    // Buffered text may leave the process only at the close, so a full disk can show up here after
    // a successful fwrite.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed)
        return "the dump could not be written to " + file.string() + ": " +
               std::strerror(!written ? writeErrno : errno);
    return std::nullopt;
}

}  // namespace citydrive

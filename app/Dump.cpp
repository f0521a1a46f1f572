#include "app/Dump.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "kit/analytics/AnalyticsServices.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace citydrive {
namespace {

using nlohmann::json;

json Tree(const engine::GameObject& go) {
    const engine::Vec3 p = go.transform().position();
    json node{{"name", go.name()},
              {"active", go.activeSelf()},
              {"activeInHierarchy", go.activeInHierarchy()},
              {"position", {p.x, p.y, p.z}}};
    json children = json::array();
    for (engine::Transform* child : go.transform().children())
        children.push_back(Tree(child->gameObject()));
    if (!children.empty())
        node["children"] = std::move(children);
    return node;
}

json StateJson(const engine::StateValues::Value& v) {
    return std::visit([](const auto& x) { return json(x); }, v);
}

}  // namespace

bool WriteDump(engine::Engine& engine, const std::filesystem::path& file) {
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
    json dump{{"prefs", std::move(prefs)},
              {"states", std::move(states)},
              {"scenes", std::move(scenes)},
              {"activeScene", engine.activeScene().name()},
              {"events",
               json::parse(kit::analytics::AnalyticsServices::Of(engine).sink().ToJson().dump())}};
    std::ofstream out(file);
    out << dump.dump(2) << '\n';
    if (!out) {
        engine::log::Error("The dump could not be written to {}", file.string());
        return false;
    }
    return true;
}

}  // namespace citydrive

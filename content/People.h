#pragma once

#include "engine/math/Math.h"
#include "engine/ui/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DeveloperActions;
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace kit {
struct SpawnTemplate;
}

namespace kit::data {
class DataNode;
}

namespace citydrive::content {

struct CityLayout;

// ---- people.json: the city's people -------------------------------------------------------

// A kind of person the spawners put down by name: how it looks, what drives it, its tunings.
struct PersonTemplateData {
    enum class Control { Walker, Talker, Gangster };
    std::string name;
    Control control = Control::Walker;
    int health = 100;
    float walkSpeed = 1.4f;
    float runSpeed = 3.2f;
    std::vector<engine::Color> shirts;  // its own shirts; the shared ones when empty
    // A walker's wait before it asks again when its random point query found nothing.
    float retryDelay = 2.0f;
    // A talker's.
    float talkDistance = 3.0f;
    float turnThresholdAngle = 100.0f;
    // A gangster's.
    float punchDamage = 8.0f;
    float attackDistance = 1.3f;
    float punchInterval = 1.2f;
    float guardRadius = 8.0f;
    // Every person's own health against the player's vehicles.
    float collisionForceThreshold = 30.0f;
};

// A gang's hide-out: where it stands (a share of the district's box, snapped to the nearest
// pavement), the radius of its area and how many guard it.
struct GangHideoutData {
    bool secondDistrict = false;
    engine::Vec2 at{0.5f};
    float areaRadius = 25.0f;
    int gangsters = 4;
};

struct PeopleTunings {
    float walkSpeed = 1.4f;
    float runSpeed = 3.2f;
    float agentRadius = 0.3f;
    float strollRadius = 20.0f;  // a stroller's next point lies this far about it at most
    float strollPause = 2.0f;    // seconds it stands before walking on (or trying again)
    int devWalkers = 6;          // how many the developer control puts down
    float devSpawnRadius = 12.0f;
    int devCrowd = 200;  // the crowd control's walkers
    float devCrowdRadius = 150.0f;
    std::vector<engine::Color> shirts;
    std::vector<engine::Color> trousers;
    std::vector<engine::Color> skins;
    std::vector<PersonTemplateData> templates;
    std::vector<GangHideoutData> hideouts;

    const PersonTemplateData* Template(std::string_view name) const;
};

PeopleTunings ReadPeopleTunings(const kit::data::DataNode& root);

// One person standing at `at` on the mesh: the jointed figure and its animator, a crowd
// agent, the AI character and its controller, dressed by `look` (an index into the tunings'
// colours, wrapped).
engine::GameObject* BuildPerson(engine::Engine& engine, engine::Vec3 at, int look,
                                const PeopleTunings& tunings);

// The names the spawners ask for.
inline constexpr std::string_view kWalkerTemplate = "Walker";
inline constexpr std::string_view kTalkerTemplate = "Talker";
inline constexpr std::string_view kGangsterTemplate = "Gangster";

// The person of `data` at a pose, awake: the figure, a crowd agent (not for a talker), the AI
// character with the template's health, its controls (`AIControlITS` for a walker,
// `NPCController` for a talker, `AICombatControl` and `CustomAi` for a gangster), the
// pedestrian's `HealthPedistren`, and a trigger capsule on a kinematic body that vehicles
// hit. Each call dresses the next of the looks.
engine::GameObject* BuildPersonOf(engine::Engine& engine, const PersonTemplateData& data,
                                  engine::Vec3 position, engine::Quat rotation,
                                  engine::Transform* parent = nullptr);
// The spawners' template of the person named `name` in people.json. An unknown name is
// named in an error line and gives a template with no recipe, which a spawner refuses.
kit::SpawnTemplate PersonTemplate(std::string_view name);

// The gang hide-outs of people.json and the manager that keeps two of them out: each a
// GangHideout with its gangsters, all asleep until the manager draws them.
engine::GameObject* BuildGangHideouts(engine::Engine& engine, const CityLayout& city);

// The developer controls that put people down near the player and fell one of them.
void AddPeopleDeveloperControls(engine::Engine& engine, engine::DeveloperActions& actions);

}  // namespace citydrive::content

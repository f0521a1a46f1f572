/*
 * Builds one fixed scene in code, first the 3D world and then the canvas over it. The two halves
 * meet in a single component: the world step creates the animator of the line and hands it back,
 * and the canvas step gives it the gauge to move, so the world has to come first. Once built,
 * everything that moves here follows the engine's clock, through either its frame delta or its
 * absolute time. The smoke test relies on colours, object names and positions chosen here, so a
 * change of layout can fail its pixel checks.
 */
#include "tests/render/smoke/DemoScene.h"

#include "engine/core/Engine.h"
#include "engine/graphics/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/SceneLighting.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

#include <cmath>
#include <memory>

namespace engine::testing {
namespace {

// Makes a new material on each call; objects share one only when the caller passes the same
// pointer to several of them.
std::shared_ptr<Material> Lit(Color color) {
    auto m = std::make_shared<Material>("Demo");
    m->color = color;
    return m;
}

// Pure colour whatever the light: black surface, the colour as emission.
std::shared_ptr<Material> Marker(Color color) {
    auto m = std::make_shared<Material>("Marker");
    // Black leaves no lit colour to add to the emission. The smoke test accepts a marker pixel
    // only if one channel is above 200 and the other two below 60.
    m->color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    m->emissionColor = color;
    m->EnableKeyword(Material::kEmissionKeyword);
    return m;
}

class Spin : public Behaviour {
  public:
    explicit Spin(float degreesPerSecond) : rate_(degreesPerSecond) {}

  protected:
    // Scaling by the frame delta ties the turn to elapsed time: 45 degrees per second at a step of
    // 1/60 s is 0.75 degrees a frame.
    void Update() override { transform().Rotate(Vec3(0.0f, rate_ * time().deltaTime, 0.0f)); }

  private:
    float rate_;
};

// Keeps the radial gauge and the line moving, so consecutive frames differ.
class Wobble : public Behaviour {
  public:
    // Both pointers are borrowed. Update skips one that is null but can't notice a destroyed
    // target, so clear the pointer before destroying what it points to.
    Image* gauge = nullptr;
    LineRenderer* line = nullptr;

  protected:
    void Update() override {
        const float t = static_cast<float>(time().time);
        // The fill swings between 0.05 and 0.95, so the gauge is never quite empty or full.
        if (gauge)
            gauge->SetFillAmount(0.5f + 0.45f * std::sin(t * 1.5f));
        // Each point lags its neighbour's phase by one radian, which makes a travelling wave;
        // heights stay between -0.1 and 0.7.
        if (line)
            for (int i = 0; i < line->positionCount(); ++i)
                line->SetPosition(i,
                                  Vec3(-6.0f + i * 1.5f, 0.3f + 0.4f * std::sin(t * 3 + i), 6.0f));
    }
};

// Takes the material by value: a named pointer such as the crates' is copied in and stays usable,
// while a temporary is moved through.
GameObject* Place(Engine& engine, PrimitiveType type, Vec3 position, std::shared_ptr<Material> m,
                  Vec3 scale = Vec3(1.0f)) {
    GameObject* go = CreatePrimitive(engine, type, nullptr, std::move(m));
    go->transform().SetPosition(position);
    go->transform().SetLocalScale(scale);
    return go;
}

Wobble* BuildWorld(Engine& engine) {
    GameObject* cameraObject = engine.CreateGameObject("Main Camera");
    cameraObject->SetTag(Camera::kMainCameraTag);
    cameraObject->transform().SetPosition(Vec3(0.0f, 3.0f, -10.0f));
    // Aim after positioning, since the direction is worked out from where the camera stands. The
    // markers further down read this pose too.
    cameraObject->transform().LookAt(Vec3(0.0f, 1.0f, 0.0f));
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->farClipPlane = 200.0f;

    GameObject* sun = engine.CreateGameObject("Sun");
    sun->transform().SetRotation(math::Euler(50.0f, -30.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->intensity = 1.1f;
    light->shadows = true;
    light->shadowStrength = 0.7f;

    GameObject* settings = engine.CreateGameObject("Lighting");
    auto* lighting = settings->AddComponent<SceneLighting>();
    lighting->fog = true;
    // The markers, about 6 m from the camera, lie short of the fog's start and keep their pure
    // colours; the crates, from 22 m on, lie within it.
    lighting->fogStartDistance = 20.0f;
    lighting->fogEndDistance = 90.0f;

    auto ground = Lit(Color(0.45f, 0.50f, 0.45f, 1.0f));
    ground->mainTexture = "Ground";
    ground->mainTextureScale = Vec2(8.0f);
    Place(engine, PrimitiveType::Plane, Vec3(0.0f), ground, Vec3(10.0f, 1.0f, 10.0f));

    // The row steps by 1.5 m from x = -4.5 to 4.5. Heights go with scale so that shapes rest on
    // the ground: the sphere scaled by 1.2 sits at 0.6, the last cube scaled by 1.5 at 0.75.
    Place(engine, PrimitiveType::Cube, Vec3(-4.5f, 0.5f, 0.0f), Lit(Color(0.9f, 0.6f, 0.2f, 1)));
    Place(engine, PrimitiveType::Sphere, Vec3(-3.0f, 0.6f, 0.0f), Lit(Color(0.2f, 0.7f, 0.9f, 1)),
          Vec3(1.2f));
    Place(engine, PrimitiveType::Cylinder, Vec3(-1.5f, 1.0f, 0.0f),
          Lit(Color(0.8f, 0.8f, 0.8f, 1)));
    Place(engine, PrimitiveType::Capsule, Vec3(0.0f, 1.0f, 0.0f), Lit(Color(0.6f, 0.4f, 0.8f, 1)));
    Place(engine, PrimitiveType::Cone, Vec3(1.5f, 0.5f, 0.0f), Lit(Color(1.0f, 0.5f, 0.0f, 1)));
    GameObject* quad = Place(engine, PrimitiveType::Quad, Vec3(3.0f, 0.8f, 0.0f),
                             Lit(Color(0.9f, 0.9f, 0.3f, 1)), Vec3(1.5f));
    quad->AddComponent<Spin>(45.0f);
    auto glass = Lit(Color(0.3f, 0.9f, 0.6f, 0.45f));
    // Lit sets the colour alone, so a see-through material has to choose its blend mode itself.
    glass->blendMode = BlendMode::Transparent;
    Place(engine, PrimitiveType::Cube, Vec3(4.5f, 0.75f, 0.0f), glass, Vec3(1.5f));

    // One hundred cubes of one mesh: a single instanced draw.
    auto crates = Lit(Color(0.7f, 0.55f, 0.35f, 1));
    // Centres run from -13.5 to 13.5 in x and from 12 to 39 in z. The varied angles change only
    // the transforms, so mesh and material stay common to all crates.
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) {
            GameObject* c =
                Place(engine, PrimitiveType::Cube, Vec3(-13.5f + x * 3.0f, 0.4f, 12.0f + z * 3.0f),
                      crates, Vec3(0.8f));
            c->transform().SetRotation(math::Euler(0.0f, float(x * 17 + z * 31), 0.0f));
        }

    GameObject* fountain = engine.CreateGameObject("Fountain");
    fountain->transform().SetPosition(Vec3(-2.0f, 0.0f, 3.0f));
    fountain->transform().SetRotation(math::Euler(-90.0f, 0.0f, 0.0f));  // +Z up
    auto* particles = fountain->AddComponent<ParticleSystem>();
    particles->main.startColor = Color(1.0f, 0.55f, 0.15f, 1.0f);
    particles->main.startSpeed = 4.0f;
    particles->main.startLifetime = 1.5f;
    particles->main.startSize = 0.3f;
    particles->main.gravityModifier = 0.5f;
    // With a lifetime of 1.5 s this settles at about 90 live particles, reached within the 2 s the
    // smoke test runs before its first screenshot.
    particles->emission.rateOverTime = 60.0f;
    particles->shape.radius = 0.2f;

    GameObject* lineObject = engine.CreateGameObject("Line");
    auto* line = lineObject->AddComponent<LineRenderer>();
    // Only the count is set here. Wobble writes the positions, and its spacing of 1.5 takes nine
    // points from x = -6 to 6.
    line->SetPositionCount(9);
    line->startWidth = 0.25f;
    line->endWidth = 0.05f;
    line->startColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    line->endColor = Color(0.2f, 0.4f, 1.0f, 1.0f);

    GameObject* spriteObject = engine.CreateGameObject("Sprite");
    spriteObject->transform().SetPosition(Vec3(2.5f, 2.6f, 1.0f));
    auto* sprite = spriteObject->AddComponent<SpriteRenderer>();
    sprite->color = Color(1.0f, 0.3f, 0.7f, 0.9f);
    sprite->size = Vec2(1.2f, 0.6f);

    GameObject* lamp = engine.CreateGameObject("Lamp");
    lamp->transform().SetPosition(Vec3(1.5f, 1.5f, -1.0f));
    auto* point = lamp->AddComponent<Light>();
    point->type = LightType::Point;
    point->color = Color(1.0f, 0.8f, 0.4f, 1.0f);
    point->intensity = 2.0f;
    point->range = 5.0f;

    // The orientation markers, about 6 m in front of the camera.
    const Transform& eye = cameraObject->transform();
    // Placed from the camera's own axes, so the markers follow any change of its pose. At 6 m a 60
    // degree view reaches about 3.5 m up and, at 16:9, 6.2 m sideways, so offsets of 1.5 and 2.5
    // stay in the picture.
    const Vec3 ahead = eye.position() + eye.forward() * 6.0f;
    Place(engine, PrimitiveType::Cube, ahead + eye.right() * 2.5f, Marker(Color(1, 0, 0, 1)),
          Vec3(0.5f));
    Place(engine, PrimitiveType::Cube, ahead - eye.right() * 2.5f, Marker(Color(0, 0, 1, 1)),
          Vec3(0.5f));
    Place(engine, PrimitiveType::Sphere, ahead + eye.up() * 1.5f, Marker(Color(0, 1, 0, 1)),
          Vec3(0.5f));

    GameObject* driver = engine.CreateGameObject("Demo Driver");
    auto* wobble = driver->AddComponent<Wobble>();
    wobble->line = line;
    driver->AddComponent<Animator>()->SetController(std::make_shared<AnimatorController>(
        AnimatorController("Demo").AddState("Idle").AddState("Run").AddAnyStateTransition(
            "Run", {{AnimatorConditionMode::Greater, "Speed", 0.5f}})));
    return wobble;
}

void BuildCanvas(Engine& engine, Wobble& wobble) {
    GameObject* canvas = CreateCanvas(engine, "Canvas");
    Transform& root = canvas->transform();
    // Positions are centres measured from the middle of a 1920x1080 canvas, y up: 490 with a
    // height of 100 spans 440 to 540, the top edge. The smoke test derives the bar's pixel height
    // from the same 100/1080.
    CreateImage(root, "Top Bar", Vec2(0.0f, 490.0f), Vec2(1920.0f, 100.0f),
                Color(0.05f, 0.05f, 0.08f, 0.75f));
    Text* title =
        CreateText(root, "Title", "citydrive <b>render demo</b>  <color=#ffcc00>coins 5000</color>",
                   Vec2(-420.0f, 490.0f), Vec2(1000.0f, 80.0f), 44);
    title->alignment = TextAnchor::MiddleLeft;
    Text* note = CreateText(root, "Note",
                            "Primitives, instancing, particles, a line, a sprite and "
                            "<size=22><color=#88ddff>fog</color></size>, drawn each frame.",
                            Vec2(560.0f, -470.0f), Vec2(700.0f, 100.0f), 26);
    note->alignment = TextAnchor::LowerRight;
    // The smoke test finds this button as "Canvas/Play" and the plate below as "Canvas/Marking",
    // so renaming either breaks it.
    CreateButton(root, "Play", "PLAY", Vec2(-760.0f, -440.0f), Vec2(300.0f, 110.0f));
    CreateSlider(root, "Volume", Vec2(-250.0f, -450.0f), Vec2(400.0f, 30.0f))->SetValue(0.7f);
    // A white label on white, as a button's label over a road marking.
    Image* marking = CreateImage(root, "Marking", Vec2(300.0f, -300.0f), Vec2(400.0f, 150.0f),
                                 Color(1.0f, 1.0f, 1.0f, 1.0f));
    // A child of the plate with no offset and the same size, so the letters are centred on it. The
    // smoke test counts dark pixels within the plate.
    Text* gas =
        CreateText(marking->transform(), "Label", "GAS", Vec2(0.0f), Vec2(400.0f, 150.0f), 80);
    gas->alignment = TextAnchor::MiddleCenter;
    Image* gauge = CreateImage(root, "Gauge", Vec2(820.0f, 330.0f), Vec2(160.0f, 160.0f),
                               Color(0.2f, 0.9f, 0.4f, 0.9f));
    gauge->type = ImageType::Filled;
    gauge->fillMethod = FillMethod::Radial360;
    wobble.gauge = gauge;
}

}  // namespace

// Has the shape the scene registry takes, so it can be registered under a name and run as a scene
// load.
void BuildRenderDemo(Engine& engine) {
    Wobble* wobble = BuildWorld(engine);
    BuildCanvas(engine, *wobble);
    engine.application().ShowToast("Render smoke test", 60.0f);
}

}  // namespace engine::testing

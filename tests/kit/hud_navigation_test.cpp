/*
 * Checks that markers for objects in the world are drawn where a camera sees those objects, and
 * hidden when it does not. The fixture gives the navigation system a player, from which distances
 * are measured, and a camera, which decides the place on the screen; either can be replaced while
 * running. Markers are brought up to date during a frame, so a test makes a change, steps, and
 * then reads both the element's own state and the image that is really drawn.
 */
#include "engine/graphics/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "kit/hud/HUDNavigationCanvas.h"
#include "kit/hud/HUDNavigationElement.h"
#include "kit/hud/HUDNavigationSystem.h"
#include "tests/support/EngineFixture.h"

#include <string>

namespace kit {
namespace {

using engine::Camera;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// A player at the origin looking along +Z through a camera 2 m up, and the HUD canvas.
class HudNavigation : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        GameObject* canvas = engine::CreateCanvas(*engine, "HUDNavigationCanvas");
        hudCanvas = canvas->AddComponent<HUDNavigationCanvas>();
        player = Create("Player");
        camera = MakeCamera("Player Camera", Vec3(0, 2, 0), Vec3(0, 0, 1));
        system = Create("HUD Navigation")->AddComponent<HUDNavigationSystem>();
        // Player and camera are set through the same two calls the retargeting test uses later to
        // replace them.
        system->ChangePlayerController(&player->transform());
        system->ChangePlayerCamera(camera);
    }

    Camera* MakeCamera(const std::string& name, Vec3 position, Vec3 forward) {
        GameObject* go = Create(name);
        go->transform().SetPosition(position);
        go->transform().SetForward(forward);
        return go->AddComponent<Camera>();
    }
    HUDNavigationElement* Marker(const std::string& name, Vec3 position) {
        GameObject* go = Create(name);
        go->transform().SetPosition(position);
        auto* element = go->AddComponent<HUDNavigationElement>();
        // With no offset the marker stands for exactly the object's position, so it can be
        // compared with a direct projection of that point.
        element->offset = Vec3(0.0f);
        return element;
    }
    // Where the marker image is really drawn, in screen pixels.
    static Vec2 DrawnAt(const HUDNavigationElement& element) {
        return element.marker()->GetComponent<engine::RectTransform>()->ScreenRect().center();
    }
    // An element without an image counts as not drawn, and so does an image whose parent is
    // inactive.
    static bool Drawn(const HUDNavigationElement& element) {
        return element.marker() && element.marker()->activeInHierarchy();
    }

    HUDNavigationCanvas* hudCanvas = nullptr;
    GameObject* player = nullptr;
    Camera* camera = nullptr;
    HUDNavigationSystem* system = nullptr;
};

TEST_F(HudNavigation, MarkersInViewAreDrawnWhereTheCameraSeesThemOthersAreHidden) {
    struct Case {
        const char* what;
        Vec3 position;
        float maxDistance;
        bool shown;
    };
    // A maximum distance of 0 sets no limit. The last two cases share one point, about 30.07 from
    // the player, which is inside 40 but outside 20. The point straight behind the camera matters
    // because it would land in the middle of the picture if the sign of its depth were ignored.
    const Case cases[] = {
        {"straight ahead", Vec3(0, 2, 30), 0.0f, true},
        {"ahead, up and to the right", Vec3(8, 6, 30), 0.0f, true},
        {"behind the camera", Vec3(0, 2, -30), 0.0f, false},
        {"behind and off to the side", Vec3(10, 2, -1), 0.0f, false},
        {"in front but outside the picture", Vec3(80, 2, 10), 0.0f, false},
        {"within its range", Vec3(0, 2, 30), 40.0f, true},
        {"beyond its range", Vec3(0, 2, 30), 20.0f, false},
    };
    // A window that is not the reference size, so canvas units and pixels differ.
    engine->input().SetScreenSize(Vec2(1280.0f, 720.0f));
    std::vector<HUDNavigationElement*> markers;
    // All markers are alive in the same frame, so showing or hiding one must not affect another;
    // markers[i] belongs to cases[i].
    for (const Case& c : cases) {
        markers.push_back(Marker(c.what, c.position));
        markers.back()->maxDistance = c.maxDistance;
    }
    StepFrame();
    for (size_t i = 0; i < markers.size(); ++i) {
        const Case& c = cases[i];
        const HUDNavigationElement& m = *markers[i];
        SCOPED_TRACE(c.what);
        // The element's own answer and the state of its image are checked apart, since one could
        // be right while the other lags behind.
        EXPECT_EQ(m.onScreen(), c.shown);
        EXPECT_EQ(Drawn(m), c.shown);
        if (!c.shown)
            continue;
        const Vec3 expected = camera->WorldToScreenPoint(c.position);
        EXPECT_NEAR(m.screenPosition().x, expected.x, 0.01f);
        EXPECT_NEAR(m.screenPosition().y, expected.y, 0.01f);
        // The image's place has gone through canvas units and back to pixels, so it gets a wider
        // tolerance than the computed position.
        EXPECT_NEAR(DrawnAt(m).x, expected.x, 0.5f);
        EXPECT_NEAR(DrawnAt(m).y, expected.y, 0.5f);
        EXPECT_NEAR(m.distance(), glm::length(c.position), 1e-3f) << "measured from the player";
    }
    // The first point is at the camera's height and straight ahead, so it must fall on the centre
    // of a 1280 by 720 window: 640, 360.
    EXPECT_NEAR(DrawnAt(*markers[0]).x, 640.0f, 0.5f);
    EXPECT_NEAR(DrawnAt(*markers[0]).y, 360.0f, 0.5f);
}

TEST_F(HudNavigation, RetargetingToAnotherCameraAndPlayerMovesEveryMarker) {
    HUDNavigationElement* north = Marker("North", Vec3(0, 2, 40));
    HUDNavigationElement* south = Marker("South", Vec3(0, 2, -40));
    StepFrame();
    ASSERT_TRUE(north->onScreen());
    ASSERT_FALSE(south->onScreen());

    // The player gets into a car facing south: a new placement and a new camera.
    GameObject* car = Create("Car");
    car->transform().SetPosition(Vec3(0, 0, -10));
    Camera* carCamera = MakeCamera("Car Camera", Vec3(0, 3, 0), Vec3(0, 0, -1));
    system->ChangePlayerController(&car->transform());
    // The first camera stays enabled, so the markers can only change over because of this call.
    system->ChangePlayerCamera(carCamera);
    StepFrame();
    EXPECT_FALSE(north->onScreen());
    EXPECT_FALSE(Drawn(*north));
    EXPECT_TRUE(south->onScreen());
    EXPECT_TRUE(Drawn(*south));
    // Distance follows the car and not its camera: from (0, 0, -10) to the marker is (0, 2, -30),
    // about 30, whereas from the camera it would be about 40.
    EXPECT_NEAR(south->distance(), glm::length(Vec3(0, 2, -30)), 1e-3f);

    // A camera switched off shows nothing; the markers come back once it is on again.
    carCamera->SetEnabled(false);
    StepFrame();
    EXPECT_FALSE(Drawn(*south));
    carCamera->SetEnabled(true);
    StepFrame();
    EXPECT_TRUE(Drawn(*south));
}

TEST_F(HudNavigation, MarkerFollowsItsObjectAndGoesWithIt) {
    HUDNavigationElement* marker = Marker("Target", Vec3(0, 2, 30));
    marker->showDistance = true;
    StepFrame();
    ASSERT_TRUE(Drawn(*marker));
    const Vec2 before = DrawnAt(*marker);
    // The label is a child of the marker's image, so it is looked up only after a frame has drawn
    // the marker.
    auto* label =
        marker->marker()->transform().Find("Distance")->gameObject().GetComponent<engine::Text>();
    // The true distance is about 30.07, and the label shows it in whole metres.
    EXPECT_EQ(label->text(), "30 m");

    marker->transform().SetPosition(Vec3(5, 2, 30));
    StepFrame();
    EXPECT_GT(DrawnAt(*marker).x, before.x + 10.0f) << "moved right on the screen";

    marker->SetEnabled(false);
    StepFrame();
    EXPECT_FALSE(Drawn(*marker));
    EXPECT_FALSE(marker->onScreen());
    marker->SetEnabled(true);
    StepFrame();
    EXPECT_TRUE(Drawn(*marker));

    // Held as a Ref because it is tested after the object is gone, when a plain pointer could not
    // tell.
    engine::Ref<GameObject> image = marker->marker();
    engine->Destroy(&marker->gameObject());
    StepFrame();
    StepFrame();
    EXPECT_FALSE(image) << "the marker image goes with its object";
}

}  // namespace
}  // namespace kit

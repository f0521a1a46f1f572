#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "kit/minimap/MinimapCanvas.h"
#include "kit/minimap/MinimapItem.h"
#include "kit/minimap/RoadGraph.h"
#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

namespace kit {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

// A minimap of 160 canvas units' radius showing 160 m at zoom 1 (one unit a metre), following
// a player at (100, 0, 50).
class Minimap : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        GameObject* canvas = engine::CreateCanvas(*engine, "MinimapCanvas");
        map = canvas->AddComponent<MinimapCanvas>();
        map->worldRadius = 160.0f;
        player = Create("Player");
        player->transform().SetPosition(Vec3(100, 0, 50));
        map->SetPlayer(&player->transform());
    }
    MinimapItem* Item(const std::string& name, Vec3 position, float yaw = 0.0f) {
        GameObject* go = Create(name);
        go->transform().SetPosition(position);
        go->transform().SetRotation(math::Euler(0.0f, yaw, 0.0f));
        return go->AddComponent<MinimapItem>();
    }
    void Face(float yaw) { player->transform().SetRotation(math::Euler(0.0f, yaw, 0.0f)); }
    static Vec2 Centre(const GameObject& element) {
        return element.GetComponent<engine::RectTransform>()->ScreenRect().center();
    }
    // The item's icon on the minimap.
    GameObject* Icon(const MinimapItem& item) const {
        engine::Transform* icon =
            map->minimap()->transform().Find("Items/" + item.gameObject().name());
        return icon ? &icon->gameObject() : nullptr;
    }

    MinimapCanvas* map = nullptr;
    GameObject* player = nullptr;
};

TEST_F(Minimap, ItemsSitWhereThePlayerWouldSeeThemTurnedWithTheHeading) {
    struct Case {
        const char* what;
        Vec3 offset;  // from the player
        float playerYaw;
        bool headingUp;
        float zoom;
        bool shown;
        Vec2 expected;
    };
    const Case cases[] = {
        {"ahead of a player facing east", Vec3(10, 0, 0), 90.0f, true, 1.0f, true, Vec2(0, 10)},
        {"on the right of a player facing east", Vec3(0, 0, -10), 90.0f, true, 1.0f, true,
         Vec2(10, 0)},
        {"behind and to the left", Vec3(-10, 0, 10), 90.0f, true, 1.0f, true, Vec2(-10, -10)},
        {"heights do not matter", Vec3(10, 30, 0), 90.0f, true, 1.0f, true, Vec2(0, 10)},
        {"north up keeps the world's axes", Vec3(0, 0, -10), 90.0f, false, 1.0f, true,
         Vec2(0, -10)},
        {"zoomed in twice as close", Vec3(0, 0, 30), 0.0f, true, 2.0f, true, Vec2(0, 60)},
        {"just inside the rim", Vec3(0, 0, 159), 0.0f, true, 1.0f, true, Vec2(0, 159)},
        {"beyond the rim", Vec3(0, 0, 161), 0.0f, true, 1.0f, false, Vec2(0)},
        {"out of the round map's corner", Vec3(120, 0, 120), 0.0f, true, 1.0f, false, Vec2(0)},
    };
    MinimapItem* item = Item("Car", Vec3(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Face(c.playerYaw);
        map->rotateWithPlayer = c.headingUp;
        map->SetZoom(c.zoom);
        item->transform().SetPosition(player->transform().position() + c.offset);
        StepFrame();
        EXPECT_EQ(item->shownOnMinimap(), c.shown);
        GameObject* icon = Icon(*item);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->activeInHierarchy(), c.shown);
        if (!c.shown)
            continue;
        EXPECT_NEAR(item->minimapPosition().x, c.expected.x, 1e-3f);
        EXPECT_NEAR(item->minimapPosition().y, c.expected.y, 1e-3f);
        // And it is drawn there: the canvas is at its reference size, one unit a pixel.
        const Vec2 drawn = Centre(*icon) - Centre(*map->minimap());
        EXPECT_NEAR(drawn.x, c.expected.x, 0.01f);
        EXPECT_NEAR(drawn.y, c.expected.y, 0.01f);
    }
}

TEST_F(Minimap, IconsTurnWithTheirObjectAgainstThePlayersHeading) {
    MinimapItem* item = Item("Bike", Vec3(110, 0, 50), 0.0f);  // faces north
    item->rotateWithObject = true;
    Face(90.0f);  // east is up the map, so north points left: a quarter turn anticlockwise
    StepFrame();
    EXPECT_NEAR(item->minimapRotation(), 90.0f, 1e-3f);
    item->transform().SetRotation(math::Euler(0.0f, 135.0f, 0.0f));
    StepFrame();
    EXPECT_NEAR(item->minimapRotation(), -45.0f, 1e-3f);
    map->rotateWithPlayer = false;
    StepFrame();
    EXPECT_NEAR(item->minimapRotation(), -135.0f, 1e-3f);
}

TEST_F(Minimap, MarkerSwitchAndEnabledFlagEachHideTheIcon) {
    MinimapItem* item = Item("Heli", Vec3(120, 0, 50));
    StepFrame();
    ASSERT_TRUE(item->shownOnMinimap());

    item->TurnMarkerOff();
    StepFrame();
    EXPECT_FALSE(item->shownOnMinimap());
    EXPECT_FALSE(Icon(*item)->activeSelf());
    item->TurnMarkerOn();
    StepFrame();
    EXPECT_TRUE(item->shownOnMinimap());
    EXPECT_TRUE(Icon(*item)->activeSelf());

    // The distance thinning disables the component; the marker switch stays as it was.
    item->SetEnabled(false);
    StepFrame();
    EXPECT_FALSE(Icon(*item)->activeSelf());
    item->TurnMarkerOn();
    StepFrame();
    EXPECT_FALSE(Icon(*item)->activeSelf()) << "switching the marker on never overrides";
    item->SetEnabled(true);
    StepFrame();
    EXPECT_TRUE(Icon(*item)->activeSelf());

    // Without a player nothing can be placed.
    map->SetPlayer(nullptr);
    StepFrame();
    EXPECT_FALSE(item->shownOnMinimap());

    engine::Ref<GameObject> icon = Icon(*item);
    engine->Destroy(&item->gameObject());
    StepFrame();
    StepFrame();
    EXPECT_FALSE(icon) << "a destroyed item's icon goes too";
}

TEST_F(Minimap, SquareMapsReachTheCornersAndBorderItemsStayOnTheRim) {
    MinimapItem* corner = Item("Corner", Vec3(100 + 150, 0, 50 + 150));
    MinimapItem* target = Item("Target", Vec3(100, 0, 50 + 400));
    target->clampToBorder = true;
    StepFrame();
    EXPECT_FALSE(corner->shownOnMinimap());
    ASSERT_TRUE(target->shownOnMinimap());
    EXPECT_NEAR(target->minimapPosition().y, 160.0f, 1e-3f);

    map->shape = MinimapShape::Square;
    target->transform().SetPosition(Vec3(100 + 400, 0, 50 + 200));
    StepFrame();
    EXPECT_TRUE(corner->shownOnMinimap());
    EXPECT_NEAR(corner->minimapPosition().x, 150.0f, 1e-3f);
    EXPECT_NEAR(target->minimapPosition().x, 160.0f, 1e-3f);
    EXPECT_NEAR(target->minimapPosition().y, 80.0f, 1e-3f) << "along the line to the target";
}

TEST_F(Minimap, StrokesAreCutAtTheRim) {
    // A road through the player, east to west, far longer than the map; and one out of sight.
    map->AddStroke(Vec3(-900, 0, 50), Vec3(900, 0, 50), 10.0f, engine::Color(1.0f));
    map->AddStroke(Vec3(-900, 0, 700), Vec3(900, 0, 700), 10.0f, engine::Color(1.0f));
    StepFrame();
    engine::Transform* strokes = map->minimap()->transform().Find("Strokes");
    ASSERT_EQ(strokes->childCount(), 2u);
    const GameObject& through = strokes->GetChild(0)->gameObject();
    EXPECT_TRUE(through.activeSelf());
    const auto* rect = through.GetComponent<engine::RectTransform>();
    EXPECT_NEAR(rect->sizeDelta.x, 310.0f, 0.01f) << "the diameter, less the stroke's width";
    EXPECT_NEAR(rect->sizeDelta.y, 10.0f, 0.01f);
    EXPECT_FALSE(strokes->GetChild(1)->gameObject().activeSelf());
}

TEST_F(Minimap, FullMapShowsTheWholeWorldAndMovesWithItsImage) {
    map->worldMin = Vec2(-100, -100);
    map->worldMax = Vec2(300, 100);
    MinimapItem* item = Item("Portal", Vec3(300, 0, 100));  // the world's north-east corner
    map->ToggleFullMap();
    StepFrame();
    EXPECT_TRUE(map->fullMapOpen());
    EXPECT_FALSE(map->minimap()->activeSelf());
    EXPECT_FALSE(item->shownOnMinimap());

    GameObject* image = map->fullMapImage();
    ASSERT_TRUE(image->activeInHierarchy());
    GameObject* icon = &image->transform().Find("Items")->Find("Portal")->gameObject();
    ASSERT_TRUE(icon->activeInHierarchy());
    const engine::Rect frame = image->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_NEAR(frame.width / frame.height, 2.0f, 1e-3f) << "the world's shape";
    EXPECT_NEAR(Centre(*icon).x, frame.x + frame.width, 0.01f);
    EXPECT_NEAR(Centre(*icon).y, frame.y + frame.height, 0.01f);

    // The size buttons scale the image and the touches pan it: the icons ride along.
    image->transform().SetLocalScale(Vec3(2.0f, 2.0f, 1.0f));
    image->transform().SetLocalPosition(Vec3(50.0f, 0.0f, 0.0f));
    StepFrame();
    const engine::Rect moved = image->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_NEAR(Centre(*icon).x, moved.x + moved.width, 0.01f);
    EXPECT_NEAR(Centre(*icon).y, moved.y + moved.height, 0.01f);

    map->ToggleFullMap();
    StepFrame();
    EXPECT_FALSE(image->activeInHierarchy());
    EXPECT_TRUE(map->minimap()->activeSelf());
    item->transform().SetPosition(Vec3(110, 0, 50));
    StepFrame();
    EXPECT_TRUE(item->shownOnMinimap());
}

}  // namespace
}  // namespace kit

namespace kit {
namespace {

TEST(RoadGraph, FindsTheShortestWayAlongTheRoadsOrSaysThereIsNone) {
    // A square of four crossings with one diagonal-free detour, and an island road apart.
    RoadGraph roads;
    const int a = roads.AddNode(Vec3(0, 0, 0));
    const int b = roads.AddNode(Vec3(100, 0, 0));
    const int c = roads.AddNode(Vec3(100, 0, 100));
    const int d = roads.AddNode(Vec3(0, 0, 100));
    roads.AddEdge(a, b);
    roads.AddEdge(b, c);
    roads.AddEdge(c, d);
    roads.AddEdge(d, a);
    const int e = roads.AddNode(Vec3(500, 0, 0));
    const int f = roads.AddNode(Vec3(600, 0, 0));
    roads.AddEdge(e, f);
    roads.AddEdge(a, a);   // a loop on one node: ignored
    roads.AddEdge(a, 99);  // no such node: ignored
    EXPECT_EQ(roads.edgeCount(), 5u);

    std::vector<Vec3> route;
    // Near a, to beside c: either way round is 200 m; from a's side of the first road the
    // way by b is taken when it is shorter.
    ASSERT_TRUE(roads.FindRoute(Vec3(20, 0, -5), Vec3(105, 0, 90), route));
    EXPECT_EQ(route, (std::vector<Vec3>{Vec3(20, 0, 0), Vec3(100, 0, 0), Vec3(100, 0, 90),
                                        Vec3(105, 0, 90)}));
    // Both on one road: straight along it.
    ASSERT_TRUE(roads.FindRoute(Vec3(10, 0, 2), Vec3(80, 0, 0), route));
    EXPECT_EQ(route, (std::vector<Vec3>{Vec3(10, 0, 0), Vec3(80, 0, 0)}));
    // From beside d's road the other way round is the short one.
    ASSERT_TRUE(roads.FindRoute(Vec3(-3, 0, 80), Vec3(60, 0, 101), route));
    EXPECT_EQ(route, (std::vector<Vec3>{Vec3(0, 0, 80), Vec3(0, 0, 100), Vec3(60, 0, 100),
                                        Vec3(60, 0, 101)}));
    // To the island: no way.
    EXPECT_FALSE(roads.FindRoute(Vec3(0, 0, 0), Vec3(550, 0, 10), route));
    EXPECT_TRUE(route.empty());
    EXPECT_FALSE(RoadGraph().FindRoute(Vec3(0), Vec3(1), route));
}

TEST_F(Minimap, TheRouteIsDrawnOnBothMapsAndCutAtTheRim) {
    map->Refresh();
    // From the player (100, 0, 50) north 100 m, then east 300 m: the far part is off the
    // 160 m minimap, the whole of it on the full map.
    map->SetRoute({Vec3(100, 0, 50), Vec3(100, 0, 150), Vec3(400, 0, 150)});
    map->Refresh();
    EXPECT_EQ(map->shownRouteSegments(), 2u);
    engine::Transform* pieces = map->minimap()->transform().Find("Route");
    ASSERT_NE(pieces, nullptr);
    for (engine::Transform* piece : pieces->children()) {
        const Vec2 at =
            piece->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition();
        EXPECT_LE(glm::length(at), map->radius) << "a route piece past the rim";
    }
    // A shorter route hides the pieces it no longer needs; the same route changes nothing.
    map->SetRoute({Vec3(100, 0, 50), Vec3(100, 0, 60)});
    map->Refresh();
    EXPECT_EQ(map->shownRouteSegments(), 1u);
    EXPECT_EQ(pieces->childCount(), 2u);
    map->SetFullMapOpen(true);
    engine::Transform* full = map->fullMapImage()->transform().Find("Route");
    ASSERT_NE(full, nullptr);
    size_t shown = 0;
    for (engine::Transform* piece : full->children())
        shown += piece->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1u);
    map->SetFullMapOpen(false);
    map->ClearRoute();
    map->Refresh();
    EXPECT_EQ(map->shownRouteSegments(), 0u);
}

}  // namespace
}  // namespace kit

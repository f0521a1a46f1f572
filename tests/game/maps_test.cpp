// The maps' own components: marker thinning by distance, the size buttons, drag and pinch on
// the full map, the two-point line and the mission route along the roads.

#include "game/gameplay/Maps.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/gameplay/GameManager.h"
#include "kit/minimap/MinimapCanvas.h"
#include "kit/minimap/MinimapItem.h"
#include "kit/minimap/RoadGraph.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace citydrive {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

class Maps : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        GameObject* managers = Create("GameManager");
        anchor = Create("TrafficSpawn");
        managers->SetActive(false);
        manager = managers->AddComponent<GameManager>();
        manager->TrafficSpawn = &anchor->transform();
        managers->SetActive(true);
    }
    GameManager* manager = nullptr;
    GameObject* anchor = nullptr;
};

TEST_F(Maps, MarkersShowWithinTheirDistanceOfTheCameraAndCheckOnTheirOwnSpread) {
    // Three markers: exactly at the distance (shown), beyond it, and one coming into range.
    struct Marker {
        GameObject* object;
        kit::MinimapItem* item;
        ActivateMiniMapitem* thinning;
    };
    std::vector<Marker> markers;
    for (float x : {200.0f, 200.5f, 450.0f}) {
        GameObject* object = Create("Marker");
        object->transform().SetPosition(Vec3(x, 0.0f, 0.0f));
        object->SetActive(false);
        auto* item = object->AddComponent<kit::MinimapItem>();
        auto* thinning = object->AddComponent<ActivateMiniMapitem>();
        object->SetActive(true);
        EXPECT_EQ(thinning->item.Get(), item);  // found on its object
        markers.push_back({object, item, thinning});
    }
    StepFrame();
    for (const Marker& m : markers)
        EXPECT_TRUE(m.item->enabled());  // nothing checked before the first delay
    RunFor(2.6);                         // every first check is done by 2.5 s of game time
    EXPECT_TRUE(markers[0].item->enabled());
    EXPECT_FLOAT_EQ(markers[0].thinning->Distance, 200.0f);
    EXPECT_FALSE(markers[1].item->enabled());
    EXPECT_FALSE(markers[2].item->enabled());

    // The camera drifts a little every frame: each check measures a new distance, so the
    // checks show in `Distance`. They come every 3 to 5 s of real time, on each marker's own
    // spread, and the drift brings the far ones back into range.
    anchor->transform().SetPosition(Vec3(0.0f));
    std::vector<std::vector<double>> checks(markers.size());
    std::vector<float> last;
    for (const Marker& m : markers)
        last.push_back(m.thinning->Distance);
    double now = 0.0;
    for (int frame = 0; frame < 60 * 16; ++frame) {
        anchor->transform().SetPosition(Vec3(0.02f * float(frame), 0.0f, 0.0f));
        StepFrame();
        now += kFrame;
        for (size_t i = 0; i < markers.size(); ++i) {
            if (markers[i].thinning->Distance != last[i]) {
                last[i] = markers[i].thinning->Distance;
                checks[i].push_back(now);
            }
        }
    }
    std::set<long> firstChecks;
    for (const std::vector<double>& times : checks) {
        ASSERT_GE(times.size(), 3u);
        firstChecks.insert(std::lround(times.front() * 60.0));
        for (size_t k = 1; k < times.size(); ++k) {
            EXPECT_GE(times[k] - times[k - 1], 3.0 - 1e-6);
            EXPECT_LE(times[k] - times[k - 1], 5.0 + kFrame);
        }
    }
    EXPECT_GT(firstChecks.size(), 1u);        // not all in the same frame
    EXPECT_TRUE(markers[1].item->enabled());  // 200.5 m less the drift: in range again
}

TEST_F(Maps, SizeButtonsStopEachAxisAtItsOwnBound) {
    GameObject* image = Create("MapImage");
    image->transform().SetLocalScale(Vec3(2.85f, 1.0f, 1.0f));
    auto* size = Create("Sizer")->AddComponent<MapSizeUpdate>();
    size->imageObject = image;
    size->IncreaseSize();
    size->IncreaseSize();
    EXPECT_FLOAT_EQ(image->transform().localScale().x, 3.0f);
    EXPECT_FLOAT_EQ(image->transform().localScale().y, 1.2f);
    for (int i = 0; i < 30; ++i)
        size->DecreaseSize();
    EXPECT_FLOAT_EQ(image->transform().localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(image->transform().localScale().y, 0.5f);
    EXPECT_FLOAT_EQ(image->transform().localScale().z, 1.0f);
    size->imageObject = nullptr;
    size->IncreaseSize();  // no image: nothing
}

TEST_F(Maps, FingersPanAndZoomTheFullMapWithinItsLimits) {
    GameObject* canvas = engine::CreateCanvas(*engine, "MapCanvas");
    engine::Image* image =
        engine::CreateImage(canvas->transform(), "MapImage", Vec2(0.0f), Vec2(800.0f, 600.0f));
    auto* touch = image->gameObject().AddComponent<TouchZoomAndPan>();
    touch->zoomSpeed = 0.004f;
    engine::Transform& t = image->transform();
    auto* rect = image->GetComponent<engine::RectTransform>();
    StepFrame();

    // Spread two fingers: larger; pinch: smaller; never past 0.5 or 2.
    struct Case {
        float from, to;  // the fingers' distance apart, in pixels
        float scale;     // the scale after, from 1
    };
    const Case cases[] = {{200, 300, 1.4f}, {300, 200, 0.6f}, {100, 900, 2.0f}, {900, 50, 0.5f}};
    for (const Case& c : cases) {
        t.SetLocalScale(Vec3(1.0f));
        engine->input().SetTouch(0, Vec2(960 - c.from / 2, 540), true);
        engine->input().SetTouch(1, Vec2(960 + c.from / 2, 540), true);
        StepFrame();
        engine->input().SetTouch(0, Vec2(960 - c.to / 2, 540), true);
        engine->input().SetTouch(1, Vec2(960 + c.to / 2, 540), true);
        StepFrame();
        engine->input().SetTouch(0, Vec2(960 - c.to / 2, 540), false);
        engine->input().SetTouch(1, Vec2(960 + c.to / 2, 540), false);
        StepFrame();
        EXPECT_NEAR(t.localScale().x, c.scale, 1e-3f) << c.from << " to " << c.to;
        EXPECT_NEAR(t.localScale().y, c.scale, 1e-3f);
        EXPECT_FLOAT_EQ(t.localScale().z, 1.0f);
    }

    // One finger dragged to the right moves the map against it, by the pan speed a second.
    t.SetLocalScale(Vec3(1.0f));
    SetPointer(Vec2(900, 500), true);
    StepFrame();
    EXPECT_EQ(touch->touchStartPos, Vec2(900, 500));
    SetPointer(Vec2(960, 500), true);
    StepFrame();
    EXPECT_EQ(touch->touchDelta, Vec2(60, 0));
    EXPECT_NEAR(rect->anchoredPosition().x, -60.0f * 10.0f * float(kFrame), 1e-3f);
    // However far it is dragged, its centre stays on the screen.
    for (int i = 0; i < 400; ++i) {
        SetPointer(Vec2(i % 2 ? 1900.0f : 0.0f, 500), true);
        StepFrame();
    }
    SetPointer(Vec2(0.0f), false);
    StepFrame();
    EXPECT_LE(std::abs(rect->anchoredPosition().x), 960.0f + 1e-3f);

    // The mouse wheel: a notch a step, within the same limits.
    t.SetLocalScale(Vec3(1.0f));
    PressKey("WheelUp");
    StepFrame();
    EXPECT_NEAR(t.localScale().x, 1.1f, 1e-4f);
    for (int i = 0; i < 20; ++i) {
        PressKey("WheelDown");
        StepFrame();
    }
    EXPECT_FLOAT_EQ(t.localScale().x, 0.5f);
}

TEST_F(Maps, TheTwoPointLineFollowsItsEndsEachStep) {
    GameObject* a = Create("A");
    GameObject* b = Create("B");
    GameObject* lineObject = Create("Line");
    auto* renderer = lineObject->AddComponent<engine::LineRenderer>();
    auto* line = lineObject->AddComponent<LineRender>();
    line->start = &a->transform();
    line->end = &b->transform();
    line->lineRenderer = renderer;
    a->transform().SetPosition(Vec3(1, 2, 3));
    b->transform().SetPosition(Vec3(-4, 0, 9));
    RunFor(0.1);
    ASSERT_EQ(renderer->positionCount(), 2);
    EXPECT_EQ(renderer->GetPosition(0), Vec3(1, 2, 3));
    EXPECT_EQ(renderer->GetPosition(1), Vec3(-4, 0, 9));
    engine->Destroy(b);
    RunFor(0.1);  // an end gone: left as it was
    EXPECT_EQ(renderer->GetPosition(1), Vec3(-4, 0, 9));
}

::testing::AssertionResult Near(Vec3 actual, Vec3 expected) {
    if (glm::distance(actual, expected) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// A 3 x 2 grid of crossings 100 m apart, as the city's road graph would be.
std::shared_ptr<kit::RoadGraph> Grid() {
    auto roads = std::make_shared<kit::RoadGraph>();
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 3; ++x)
            roads->AddNode(Vec3(100.0f * float(x), 0.0f, 100.0f * float(z)));
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 2; ++x)
            roads->AddEdge(z * 3 + x, z * 3 + x + 1);
    for (int x = 0; x < 3; ++x)
        roads->AddEdge(x, x + 3);
    return roads;
}

TEST_F(Maps, TheRouteLeadsAlongTheRoadsToTheCurrentGateWhileItsLineIsShown) {
    GameObject* canvas = engine::CreateCanvas(*engine, "MinimapCanvas");
    auto* map = canvas->AddComponent<kit::MinimapCanvas>();
    GameObject* player = Create("Player");
    player->transform().SetPosition(Vec3(10.0f, 0.0f, 3.0f));  // beside the first road
    map->SetPlayer(&player->transform());
    GameObject* holder = Create("DefultmapPath");
    auto* path = holder->AddComponent<DrawMapPath>();
    GameObject* line = Create("Line", &holder->transform());
    line->SetActive(false);
    path->line = line;
    path->map = map;
    path->roads = Grid();
    GameObject* gate = Create("Gate");
    gate->transform().SetPosition(Vec3(200.0f, 0.0f, 60.0f));  // on the far side road
    path->Target = &gate->transform();
    StepFrame();
    EXPECT_TRUE(map->route().empty());  // the line is hidden: no route

    line->SetActive(true);
    StepFrame();
    // From the road point beside the player along the first road to (100, 0), on to
    // (200, 0), up the side road to the gate.
    ASSERT_GE(map->route().size(), 4u);
    EXPECT_TRUE(Near(map->route().front(), Vec3(10, 0, 0)));
    EXPECT_TRUE(Near(map->route()[1], Vec3(100, 0, 0)));
    EXPECT_TRUE(Near(map->route()[2], Vec3(200, 0, 0)));
    EXPECT_TRUE(Near(map->route().back(), Vec3(200, 0, 60)));
    EXPECT_GT(map->shownRouteSegments(), 0u);

    // Driving along the first leg: the route's start follows without a search.
    const int searches = path->routesFound();
    player->transform().SetPosition(Vec3(60.0f, 0.0f, -2.0f));
    StepFrame();
    EXPECT_EQ(path->routesFound(), searches);
    EXPECT_TRUE(Near(map->route().front(), Vec3(60, 0, 0)));
    // Past the first crossing: that leg is dropped.
    player->transform().SetPosition(Vec3(130.0f, 0.0f, 1.0f));
    StepFrame();
    EXPECT_TRUE(Near(map->route().front(), Vec3(130, 0, 0)));
    EXPECT_TRUE(Near(map->route()[1], Vec3(200, 0, 0)));

    // The chain points it at the next gate: a new search at once.
    GameObject* next = Create("NextGate");
    next->transform().SetPosition(Vec3(0.0f, 0.0f, 100.0f));
    path->Target = &next->transform();
    StepFrame();
    EXPECT_EQ(path->routesFound(), searches + 1);
    EXPECT_TRUE(Near(map->route().back(), Vec3(0, 0, 100)));
    // And every wait it searches again.
    RunFor(2.1);
    EXPECT_EQ(path->routesFound(), searches + 2);

    // The mission ends: its line hidden, the route is gone from the maps.
    line->SetActive(false);
    StepFrame();
    EXPECT_TRUE(map->route().empty());
    EXPECT_EQ(map->shownRouteSegments(), 0u);
}

}  // namespace
}  // namespace citydrive

/*
 * Checks where UI elements end up and which of them a touch hits. Rectangles are worked out from
 * anchors, pivot and size, carried through the parents' transforms and then scaled from the 1920
 * by 1080 reference to the real screen. UiLayout gathers the drawn elements into a list that the
 * hit tests search from the top down. The last test counts heap allocations, so there the storage
 * must be warmed up before the counter is read.
 */
#include "engine/core/HeapCounter.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "tests/ui/UiTestScene.h"

#include <cmath>

namespace engine::testing {
namespace {

// Compares with a small tolerance, because scaling and rotation leave rounding errors in the
// floats.
void ExpectRect(const Rect& r, Rect expected) {
    EXPECT_NEAR(r.x, expected.x, 1e-3f);
    EXPECT_NEAR(r.y, expected.y, 1e-3f);
    EXPECT_NEAR(r.width, expected.width, 1e-3f);
    EXPECT_NEAR(r.height, expected.height, 1e-3f);
}

class UiLayoutTest : public UiFixture {
  protected:
    // Makes an object with a rectangle but no graphic, which is enough for checking placement.
    RectTransform* Element(Transform& parent, const std::string& name) {
        GameObject* go = Create(name, &parent);
        return go->AddComponent<RectTransform>();
    }
};

TEST_F(UiLayoutTest, AnchorsPivotAndSizePlaceElementsOnTheReferenceCanvas) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;
    };
    // A point anchor plus the position gives the pivot: for the top-right corner, (1920 - 20, 1080
    // - 20) = (1900, 1060), and with pivot (1, 1) the rectangle starts 100 by 50 before that. With
    // stretched anchors sizeDelta is added to the span between them, so 1920 - 40 = 1880 wide.
    const Case cases[] = {
        {"centred",
         Vec2(0.5f),
         Vec2(0.5f),
         Vec2(0.5f),
         Vec2(0),
         Vec2(200, 100),
         {860, 490, 200, 100}},
        {"top-right corner",
         Vec2(1),
         Vec2(1),
         Vec2(1),
         Vec2(-20, -20),
         Vec2(100, 50),
         {1800, 1010, 100, 50}},
        {"bottom-left pivot",
         Vec2(0),
         Vec2(0),
         Vec2(0),
         Vec2(10, 20),
         Vec2(30, 40),
         {10, 20, 30, 40}},
        {"stretched with insets",
         Vec2(0),
         Vec2(1),
         Vec2(0.5f),
         Vec2(-10, -10),
         Vec2(-40, -60),
         {10, 20, 1880, 1020}},
        {"stretched across the top",
         Vec2(0, 1),
         Vec2(1, 1),
         Vec2(0.5f, 1),
         Vec2(0),
         Vec2(0, 80),
         {0, 1000, 1920, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = Element(root(), c.what);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = c.sizeDelta;
        rt->SetAnchoredPosition(c.position);
        ExpectRect(rt->WorldRect(), c.expected);
        // Here the screen has the size of the reference layout, so both rectangles agree.
        ExpectRect(rt->ScreenRect(), c.expected);
    }
}

TEST_F(UiLayoutTest, ChildrenFollowTheirParentsScaleRotationAndMovement) {
    RectTransform* parent = Element(root(), "Map");
    parent->Place(Vec2(0.5f), Vec2(0), Vec2(400, 400));
    parent->transform().SetLocalScale(Vec3(2, 2, 1));
    RectTransform* child = Element(parent->transform(), "Marker");
    child->Place(Vec2(0), Vec2(10, 10), Vec2(50, 50), Vec2(0));
    // The scale works around the pivot in the middle: 400 * 2 = 800 wide, starting at 960 - 400 =
    // 560.
    ExpectRect(parent->WorldRect(), {560, 140, 800, 800});
    // The child hangs on its parent's lower left corner, and both its offset and its size are
    // doubled: 560 + 10 * 2 = 580, and 50 * 2 = 100.
    ExpectRect(child->WorldRect(), {580, 160, 100, 100});

    // Panning the map by its transform moves everything on it.
    parent->transform().Translate(Vec3(5, 0, 0));
    ExpectRect(child->WorldRect(), {585, 160, 100, 100});

    RectTransform* bar = Element(root(), "Bar");
    bar->Place(Vec2(0.5f), Vec2(0), Vec2(200, 100));
    bar->transform().SetLocalEulerAngles(Vec3(0, 0, 90));
    // Turned by 90 degrees, the 200 by 100 bar fills an upright 100 by 200 box around the same
    // centre. WorldRect gives that enclosing box, while ScreenFrame keeps the angle.
    ExpectRect(bar->WorldRect(), {910, 440, 100, 200});
    EXPECT_NEAR(bar->ScreenFrame().RotationDegrees(), 90.0f, 1e-3f);
}

TEST_F(UiLayoutTest, TheReferenceLayoutIsScaledToTheScreen) {
    RectTransform* rt = Element(root(), "Box");
    rt->Place(Vec2(0.5f), Vec2(0), Vec2(200, 100));

    engine->input().SetScreenSize({1280, 720});
    ExpectRect(rt->WorldRect(), {860, 490, 200, 100});  // the layout itself is unchanged
    // Both axes shrink alike here, 1280 / 1920 = 720 / 1080 = 2 / 3.
    ExpectRect(rt->ScreenRect(), {860 * 2 / 3.0f, 490 * 2 / 3.0f, 200 * 2 / 3.0f, 100 * 2 / 3.0f});

    // A wider screen, matched half by width and half by height.
    engine->input().SetScreenSize({2560, 1080});
    // The width ratio is 4 / 3 and the height ratio 1. Matching half and half takes their
    // geometric mean, about 1.155, not the average of 1.167.
    const float scale = std::sqrt(2560.0f / 1920.0f);
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), scale, 1e-4f);
    EXPECT_NEAR(rt->ScreenRect().center().x, 1280.0f, 1e-3f);
    EXPECT_NEAR(rt->ScreenRect().width, 200 * scale, 1e-3f);
    EXPECT_EQ(ReferenceToScreen(*engine, {960, 540}), Vec2(960, 540) * scale);
}

TEST_F(UiLayoutTest, HitsTheTopmostTouchableGraphic) {
    Image* back = CreateImage(root(), "Back", Vec2(0), Vec2(400, 400));
    Image* front = CreateImage(root(), "Front", Vec2(0), Vec2(200, 200));
    // Builds a new layout on every call, so it sees whatever the test has just switched. A layout
    // kept from earlier would still show the old state.
    auto hitName = [this](Vec2 at) {
        const UiLayout layout = UiLayout::Build(*engine);
        const UiElement* e = layout.Hit(at);
        return e ? e->object->name() : std::string("nothing");
    };
    EXPECT_EQ(hitName(Centre()), "Front");  // later siblings draw on top
    // At 150 from the centre the point is outside Front, which reaches 100, but inside Back, which
    // reaches 200. At 250 it is outside both.
    EXPECT_EQ(hitName(Centre({150, 0})), "Back");
    EXPECT_EQ(hitName(Centre({250, 0})), "nothing");

    // From here Front is taken out of the hit test in one way at a time and restored before the
    // next, so a fall through to Back has a single cause.
    front->raycastTarget = false;
    EXPECT_EQ(hitName(Centre()), "Back");
    front->raycastTarget = true;
    front->SetEnabled(false);
    EXPECT_EQ(hitName(Centre()), "Back");
    front->SetEnabled(true);
    front->gameObject().SetActive(false);
    EXPECT_EQ(hitName(Centre()), "Back");
    front->gameObject().SetActive(true);
    auto* group = front->gameObject().AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(hitName(Centre()), "Back");
    group->blocksRaycasts = true;

    // A canvas with a higher sorting order covers this one, wherever it sits in the tree.
    GameObject* popup = CreateCanvas(*engine, "Popup", 5);
    CreateImage(popup->transform(), "Shade", Vec2(0), Vec2(100, 100));
    EXPECT_EQ(hitName(Centre()), "Shade");
    // Equal orders keep the hierarchy's order: a later root canvas lies on top.
    GameObject* tooltip = CreateCanvas(*engine, "Tooltip", 5);
    CreateImage(tooltip->transform(), "Tip", Vec2(0), Vec2(100, 100));
    EXPECT_EQ(hitName(Centre()), "Tip");
    // Switched off so that it no longer covers the popup, whose own changes are tested next.
    tooltip->SetActive(false);
    // Camera canvases always lie under the overlays.
    popup->GetComponent<Canvas>()->renderMode = CanvasRenderMode::ScreenSpaceCamera;
    EXPECT_EQ(hitName(Centre()), "Front");
    popup->GetComponent<Canvas>()->renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    popup->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(hitName(Centre()), "Front");

    const UiLayout layout = UiLayout::Build(*engine);
    // The popup's canvas is disabled and the tooltip inactive, so only the fixture's canvas is
    // collected. HitAll then finds both images under the point, not just the top one.
    ASSERT_EQ(layout.canvases().size(), 1u);
    EXPECT_EQ(layout.HitAll(Centre()).size(), 2u);
    (void)back;
}

TEST_F(UiLayoutTest, GroupsMultiplyAlphaAndDisabledNestedCanvasesHide) {
    GameObject* panel = CreateContainer(root(), "Panel");
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = CreateContainer(panel->transform(), "Inner");
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    CreateImage(inner->transform(), "Dot", Vec2(0), Vec2(10, 10));
    UiLayout layout = UiLayout::Build(*engine);
    // Panel and Inner draw nothing and make no elements of their own; they still pass their alpha
    // down, 0.5 * 0.5 = 0.25 for the dot.
    ASSERT_EQ(layout.elements().size(), 1u);
    EXPECT_FLOAT_EQ(layout.elements()[0].alpha, 0.25f);

    // A disabled canvas inside another hides everything below it, even though the outer canvas
    // stays enabled.
    inner->AddComponent<Canvas>()->SetEnabled(false);
    layout = UiLayout::Build(*engine);
    EXPECT_TRUE(layout.elements().empty());
}

// A screen's worth of UI is laid out once a frame, into kept room: the frame's hit tests share
// that layout, and a kept layout built again allocates nothing. An object that goes is never
// hit through a layout made before it went.
TEST_F(UiLayoutTest, TheFramesHitTestsShareOneLayoutBuiltInKeptRoom) {
    GameObject* other = CreateCanvas(*engine, "Other", 3);
    for (int i = 0; i < 40; ++i) {
        // Rows alternate between the two canvases, so the rebuild has to handle more than one of
        // them.
        Transform& parent = i % 2 ? root() : other->transform();
        GameObject* row = CreateContainer(parent, "Row" + std::to_string(i));
        // The rows keep 300 above and below the middle, leaving Target as the only element under
        // Centre().
        CreateImage(row->transform(), "Back", Vec2(float(i * 10 - 200), 300.0f), Vec2(8, 8));
        CreateText(row->transform(), "Label", "label", Vec2(float(i * 10 - 200), -300.0f),
                   Vec2(8, 8), 20);
    }
    Image* target = CreateImage(other->transform(), "Target", Vec2(0), Vec2(100, 100));

    UiLayout kept;
    // The first build may allocate while its storage grows; only the second one is measured.
    kept.Rebuild(*engine);
    const size_t elements = kept.elements().size();
    // Forty rows with an image and a label each make 80, and Target is the last.
    ASSERT_EQ(elements, 81u);
    uint64_t before = heap::AllocationsOnThisThread();
    kept.Rebuild(*engine);
    EXPECT_EQ(heap::AllocationsOnThisThread() - before, 0u);
    EXPECT_EQ(kept.elements().size(), elements);

    EventSystem& events = EventSystem::Of(*engine);
    Press(Centre());
    // The press and this first raycast come before the counter is read, so a layout built for them
    // is not charged to the loop.
    ASSERT_EQ(events.Raycast(Centre()), &target->gameObject());
    before = heap::AllocationsOnThisThread();
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(events.IsPointerOverUi(0));
        EXPECT_EQ(events.Raycast(Centre()), &target->gameObject());
    }
    EXPECT_EQ(heap::AllocationsOnThisThread() - before, 0u) << "hit tests laid the UI out again";

    Lift(Centre());
    engine->Destroy(&target->gameObject());
    // The step lets the destruction finish; afterwards nothing is left at the centre, and a hit
    // here could only come from an outdated layout.
    StepFrame();
    EXPECT_EQ(events.Raycast(Centre()), nullptr);
}

}  // namespace
}  // namespace engine::testing

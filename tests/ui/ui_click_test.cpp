/*
 * Presses buttons by scene path and by simulated touch, and checks both the clicks that arrive and
 * the reasons given when one is refused. Click first decides whether the element could be tapped
 * and then queues a press and a release, so the tests step frames before they read the counters.
 * The first fixture works on a pause panel and rebuilds the scene for each table row, since a row
 * alters it. The second lays overlay forms over a scene button and records which of the two
 * received the touch.
 */
#include "tests/ui/UiTestScene.h"

#include <gmock/gmock.h>

#include <functional>

namespace engine::testing {
namespace {

using ::testing::HasSubstr;

// Canvas/Pause/Resume over a full-screen pause panel, as the gameplay screens have it.
class ClickTest : public UiFixture {
  protected:
    ClickTest() { BuildPause(); }

    // Runs from the constructor and again after Rebuild in the table tests. It resets the counter
    // and points pause and resume at the new objects, so a row starts without the previous row's
    // changes.
    void BuildPause() {
        clicks = 0;
        pause = &CreatePanel(root(), "Pause", Color(0, 0, 0, 0.6f))->transform();
        // The button sits in the middle of the canvas, which is why a plain Centre() touches it
        // throughout these tests.
        resume = CountingButton(*pause, "Resume", Vec2(0), clicks);
    }

    Transform* pause = nullptr;
    Button* resume = nullptr;
    int clicks = 0;
};

TEST_F(ClickTest, ClickingByPathPressesAndReleasesOverTwoFrames) {
    ClickResult r = Click(*engine, "Canvas/Pause/Resume");
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(r.position, Centre());
    // The queued press is delivered by this frame and the release by the next; the click belongs
    // to the release. Reading the counter one frame earlier would show 0.
    StepFrame();
    EXPECT_EQ(clicks, 0);  // only pressed so far
    EXPECT_EQ(resume->state(), SelectionState::Pressed);
    StepFrame();
    EXPECT_EQ(clicks, 1);
    StepFrames(3);
    EXPECT_EQ(clicks, 1);

    // Tapping the label lands on the button too: the label takes no touches.
    Tap(Centre({60, 0}));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ClickTest, ElementsAPlayerCouldNotTapRefuseWithTheReason) {
    // A row makes one change to a fresh scene through arrange, then names the path to click, the
    // expected failure and a part of its message.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* path;
        UiFailure failure;
        const char* message;
    };
    // The lambdas reach pause, resume and canvas through the fixture when they are run, not when
    // the table is built. That is why they still work after the scene has been rebuilt under them.
    const Case cases[] = {
        {"missing", [] {}, "Canvas/Pause/Restart", UiFailure::Missing,
         "no object at Canvas/Pause/Restart"},
        {"panel switched off", [&] { pause->gameObject().SetActive(false); }, "Canvas/Pause/Resume",
         UiFailure::Inactive, "Canvas/Pause is switched off"},
        {"canvas disabled", [&] { canvas->GetComponent<Canvas>()->SetEnabled(false); },
         "Canvas/Pause/Resume", UiFailure::Inactive, "the canvas Canvas is disabled"},
        {"not interactable", [&] { resume->SetInteractable(false); }, "Canvas/Pause/Resume",
         UiFailure::NotInteractable, "not interactable"},
        {"button component off", [&] { resume->SetEnabled(false); }, "Canvas/Pause/Resume",
         UiFailure::NotInteractable, "not interactable"},
        {"group not interactable",
         [&] { pause->gameObject().AddComponent<CanvasGroup>()->interactable = false; },
         "Canvas/Pause/Resume", UiFailure::NotInteractable, "not interactable"},
        {"no raycast target", [&] { resume->GetComponent<Image>()->raycastTarget = false; },
         "Canvas/Pause/Resume", UiFailure::NotTouchable, "takes no touches"},
        {"group lets touches through",
         [&] {
             // How the game hides the car controls: transparent and not blocking.
             auto* g = resume->gameObject().AddComponent<CanvasGroup>();
             g->blocksRaycasts = false;
             g->alpha = 0.0f;
         },
         "Canvas/Pause/Resume", UiFailure::NotTouchable, "takes no touches"},
        {"covered by a later sibling", [&] { CreatePanel(root(), "Popup", Color(1.0f)); },
         "Canvas/Pause/Resume", UiFailure::Covered, "covered by Canvas/Popup"},
        {"covered by a higher canvas",
         [&] {
             // Sorting order 10 lifts this canvas over the fixture's. The banner is only 50 wide
             // and leaves part of the button free, but it covers the centre, and that is the point
             // a click uses.
             GameObject* top = CreateCanvas(*engine, "Ads", 10);
             CreateImage(top->transform(), "Banner", Vec2(0), Vec2(50, 50));
         },
         "Canvas/Pause/Resume", UiFailure::Covered, "covered by Ads/Banner"},
        {"off the screen",
         [&] {
             // Starting from the middle of a 1920 wide screen, 960 + 2000 puts the button's centre
             // at x 2960, well past the right edge.
             resume->GetComponent<RectTransform>()->SetAnchoredPosition({2000, 0});
         },
         "Canvas/Pause/Resume", UiFailure::NotTouchable, "off the screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rebuild();
        BuildPause();
        c.arrange();
        const ClickResult r = Click(*engine, c.path);
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_THAT(r.message, HasSubstr(c.message));
        // Nothing was queued, and (the path aside) a player tapping the spot gets no click.
        StepFrames(2);
        // Two frames are what a press and a release need, so a click queued in spite of the
        // refusal would have been counted by now.
        EXPECT_EQ(clicks, 0);
        // In the missing row only the path is wrong. The Resume button is untouched there, and a
        // tap on it would rightly count.
        if (c.failure != UiFailure::Missing) {
            Tap(Centre());
            EXPECT_EQ(clicks, 0);
        }
    }
}

// Visibility depends on what is drawn, not on what takes touches. A cover with raycastTarget off
// would let a tap through, yet it still hides the button, so CheckVisible reports it as Covered.
TEST_F(ClickTest, VisibleUnlessAnOpaqueGraphicIsDrawnOverItTouchableOrNot) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        UiFailure failure;
        const char* message;
    };
    const Case cases[] = {
        {"nothing over it but its own label", [] {}, UiFailure::None, ""},
        {"a see-through shade", [&] { CreatePanel(root(), "Shade", Color(0, 0, 0, 0.3f)); },
         UiFailure::None, ""},
        {"an opaque cover that takes no touches",
         [&] { CreatePanel(root(), "Fade", Color(0, 0, 0, 1))->raycastTarget = false; },
         UiFailure::Covered, "hidden under Canvas/Fade"},
        {"a cover faded out by its group",
         [&] {
             // The colour is opaque, but the group's alpha multiplies it: 1 * 0.2 leaves 0.2, too
             // faint to count as a cover.
             CreatePanel(root(), "Fade", Color(0, 0, 0, 1))
                 ->gameObject()
                 .AddComponent<CanvasGroup>()
                 ->alpha = 0.2f;
         },
         UiFailure::None, ""},
        {"an opaque cover drawn under it",
         [&] {
             // Index 0 moves the cover ahead of the Pause panel among its siblings. Earlier
             // siblings are drawn first, so the panel and its button end up on top.
             Image* fade = CreatePanel(root(), "Fade", Color(0, 0, 0, 1));
             fade->transform().SetSiblingIndex(0);
         },
         UiFailure::None, ""},
        {"switched off", [&] { pause->gameObject().SetActive(false); }, UiFailure::Inactive,
         "switched off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rebuild();
        BuildPause();
        c.arrange();
        const UiResult r = CheckVisible(*engine, "Canvas/Pause/Resume");
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_THAT(r.message, HasSubstr(c.message));
    }
}

TEST_F(ClickTest, ReleasingElsewhereOrUnderANewPopupIsNoClick) {
    Press(Centre());
    MoveTo(Centre({300, 0}));
    Lift(Centre({300, 0}));
    EXPECT_EQ(clicks, 0);

    // Sliding off and back on still clicks: only the release point counts.
    Press(Centre());
    MoveTo(Centre({300, 0}));
    MoveTo(Centre());
    Lift(Centre());
    EXPECT_EQ(clicks, 1);

    Press(Centre());
    // The popup appears while the finger is down, so the release lands on the popup instead of the
    // button, and the count stays at 1.
    CreatePanel(root(), "Popup", Color(1.0f));
    Lift(Centre());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ClickTest, ACallbackThatThrowsIsLoggedAndTheOthersStillRun) {
    resume->onClick.AddListener([] { throw std::runtime_error("boom"); });
    int after = 0;
    // Added after the throwing listener on purpose: if the exception ended the whole round of
    // calls, this one would not run and after would stay 0.
    resume->onClick.AddListener([&after] { ++after; });
    ASSERT_TRUE(Click(*engine, "Canvas/Pause/Resume"));
    StepFrames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log::Contains("boom"));
}

TEST_F(ClickTest, AListenerOwnedByADestroyedObjectIsDropped) {
    GameObject* owner = Create("Owner");
    int owned = 0;
    resume->onClick.AddListener([&owned] { ++owned; }, owner);
    engine->Destroy(owner);
    // A frame passes between the destruction and the click, so the owner is gone by the time the
    // event is raised.
    StepFrame();
    ASSERT_TRUE(Click(*engine, "Canvas/Pause/Resume"));
    StepFrames(2);
    EXPECT_EQ(owned, 0);
    EXPECT_EQ(clicks, 1);
    // The dead listener is removed from the list, not merely skipped; the one left is the
    // fixture's counter.
    EXPECT_EQ(resume->onClick.listenerCount(), 1u);
}

TEST_F(ClickTest, PathsReachInactiveObjectsButPreferActiveOnes) {
    // The second canvas has the same name and the same children, so one path now matches two
    // objects.
    GameObject* second = CreateCanvas(*engine, "Canvas");
    Transform* otherPause = &CreatePanel(second->transform(), "Pause", Color(1.0f))->transform();
    CreateButton(*otherPause, "Resume", "", Vec2(0));
    pause->gameObject().SetActive(false);
    GameObject* found = FindUiObject(*engine, "Canvas/Pause/Resume");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->activeInHierarchy());
    EXPECT_EQ(FindUiObject(*engine, "/Canvas/Pause")->transform().parent(), &second->transform());
    // With both candidates inactive there is no active one to prefer, and the lookup falls back to
    // the button on the first canvas.
    second->SetActive(false);
    EXPECT_EQ(FindUiObject(*engine, "Canvas/Pause/Resume"), &resume->gameObject());
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// A full-screen form (a consent form, a shown ad) over a button in the top-right corner,
// where the form's close button sits.
class OverlayCloseTest : public UiFixture {
  protected:
    OverlayCloseTest() {
        const OverlayButtonRect close = OverlayCloseButton(1920, 1080);
        // The overlay rectangle measures top downwards from the upper edge, while scene positions
        // count y upwards, hence the subtraction. A top of 20 with a height of 60 would put the
        // centre at 1080 - 50 = 1030.
        closeCentre = Vec2(close.left + close.width / 2, 1080 - (close.top + close.height / 2));
        // Button positions are offsets from the canvas centre, so Centre() is taken off. The
        // generous size keeps the scene button under the form's close button.
        CountingButton(root(), "Pause", closeCentre - Centre(), pauses, Vec2(300, 200));
    }

    uint64_t ShowForm(std::string name, bool closable = true) {
        Overlay form;
        form.name = std::move(name);
        form.title = "Privacy choices";
        form.closable = closable;
        // The name is copied into the callback before the form is moved into Show, so the callback
        // does not rely on the local form. It only records the name and does not take the form
        // down.
        form.onClose = [this, name = form.name] { closed.push_back(name); };
        return engine->application().overlays().Show(std::move(form));
    }

    Vec2 closeCentre;
    int pauses = 0;
    std::vector<std::string> closed;
};

TEST_F(OverlayCloseTest, ScriptsAndTouchesPressTheCloseButtonOfTheFormOnTop) {
    ShowForm("PrivacyForm");
    EXPECT_EQ(Click(*engine, "Canvas/Pause").failure, UiFailure::Covered);
    ClickResult r = Click(*engine, "PrivacyForm/Close");
    ASSERT_TRUE(r) << r.message;
    StepFrames(2);
    EXPECT_EQ(closed, std::vector<std::string>{"PrivacyForm"});
    EXPECT_EQ(pauses, 0);  // the button under the form's close button is not pressed

    closed.clear();
    // The form is still showing after the first close, because its callback only logs; the same
    // button can therefore be pressed again by touch.
    Tap(closeCentre);
    EXPECT_EQ(closed, std::vector<std::string>{"PrivacyForm"});
    EXPECT_EQ(pauses, 0);
    // Pressed on the button but let go elsewhere: no close.
    closed.clear();
    Press(closeCentre);
    Lift(Centre());
    EXPECT_TRUE(closed.empty());

    // A form under another is covered; one not closable yet refuses; a touch elsewhere
    // still reaches the scene, as scripts' clicks do.
    ShowForm("Advertisement", /*closable=*/false);
    EXPECT_EQ(Click(*engine, "PrivacyForm/Close").failure, UiFailure::Covered);
    EXPECT_EQ(Click(*engine, "Advertisement/Close").failure, UiFailure::NotInteractable);
    // The advertisement is on top but not closable, so its close button takes no touch. The tap
    // goes past both forms to the scene button and raises pauses to 1.
    Tap(closeCentre);
    EXPECT_TRUE(closed.empty());
    EXPECT_EQ(pauses, 1);
}

}  // namespace
}  // namespace engine::testing

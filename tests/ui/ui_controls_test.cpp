/*
 * Operates sliders, input fields, toggles, sticks, pedals and touch pads as a player would, and
 * checks their values and the events they raise. The fixtures place controls at known spots on a
 * 1920 by 1080 canvas, so touch positions can be worked out by hand. Listeners append to vectors,
 * which the tests compare as ordered logs; a missing, repeated or misplaced event shows up there.
 * Results of Press, MoveTo and Lift are read straight away, while Click and typed text need
 * stepped frames first.
 */
#include "engine/ui/HoldButton.h"
#include "engine/ui/InputField.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TouchPad.h"
#include "tests/ui/UiTestScene.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class SliderTest : public UiFixture {
  protected:
    SliderTest() {
        // 600 wide, centred: x from 660 to 1260.
        slider = CreateSlider(root(), "Volume", Vec2(0), Vec2(600, 40));
        // Logs the reported values in order, so a test can tell a silent change from a reported
        // one.
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
    Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, ValuesAreClampedRoundedAndReportedOnlyWhenTheyChange) {
    slider->SetValue(0.25f);
    slider->SetValue(0.25f);
    // Out-of-range values are clamped before they are compared and reported: 7 becomes 1 and -1
    // becomes 0. The second 0.25 above changes nothing and so leaves no entry.
    slider->SetValue(7.0f);
    slider->SetValue(-1.0f);
    EXPECT_THAT(changes, ElementsAre(0.25f, 1.0f, 0.0f));
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(slider->value(), 0.5f);
    EXPECT_EQ(changes.size(), 3u);

    // The fill and the handle follow the value, so the drawing needs nothing else.
    EXPECT_EQ(slider->fillRect->anchorMax.x, 0.5f);
    // The anchors hold the normalized value, a fraction of the parent's width, so the handle stays
    // in place when the slider is resized.
    EXPECT_EQ(slider->handleRect->anchorMin.x, 0.5f);

    slider->SetRange(0.0f, 10.0f);
    slider->SetWholeNumbers(true);
    // Whole numbers round 3.4 to 3; normalized over the range 0 to 10 that is 3 / 10 = 0.3.
    slider->SetValue(3.4f);
    EXPECT_EQ(slider->value(), 3.0f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.3f);
    // The 3 lies below the new minimum and becomes 5. This counts as a change, so the listeners
    // hear of it although SetValue was not called.
    slider->SetRange(5.0f, 10.0f);  // the value is pulled into the new range
    EXPECT_EQ(slider->value(), 5.0f);
    EXPECT_EQ(changes.back(), 5.0f);
}

TEST_F(SliderTest, PressingAndDraggingAlongItSetsTheValue) {
    // The value is the touched share of the width: 450 / 600 = 0.75. The move below gives 150 /
    // 600 = 0.25, and its 5 units of vertical drift play no part.
    Press({660 + 450, 540});
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    MoveTo({660 + 150, 545});  // drags follow at once, without a threshold
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    MoveTo({100, 540});  // past the end
    EXPECT_EQ(slider->value(), 0.0f);
    Lift({100, 540});
    EXPECT_THAT(changes, ElementsAre(0.75f, 0.25f, 0.0f));

    slider->SetInteractable(false);
    // The middle would give 0.5, so a value still at 0 shows that the tap was ignored.
    Tap({660 + 300, 540});
    EXPECT_EQ(slider->value(), 0.0f);
}

class InputFieldTest : public UiFixture {
  protected:
    InputFieldTest() {
        name = CreateInputField(root(), "Name", Vec2(0, 200), Vec2(600, 80), "Your name");
        age = CreateInputField(root(), "Age", Vec2(0, -200));
        age->contentType = InputContentType::IntegerNumber;
        age->characterLimit = 3;
        // Both fields write to the same two logs without saying which one spoke, so a test that
        // reads the logs should edit only one of them.
        for (InputField* f : {name, age}) {
            f->onValueChanged.AddListener([this](const std::string& t) { changed.push_back(t); });
            f->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
        }
    }
    InputField* name = nullptr;
    InputField* age = nullptr;
    std::vector<std::string> changed, ended;
};

TEST_F(InputFieldTest, ContentTypeAndLimitFilterWhatIsSet) {
    struct Case {
        InputContentType type;
        int limit;
        const char* in;
        const char* out;
    };
    // A limit of 0 means no limit. A minus survives only in front, so 1-9 becomes 19, and only the
    // first decimal point is kept, so -1.5.2 becomes -1.52. In the name row the limit of 4 keeps
    // four characters that take five bytes in UTF-8.
    const Case cases[] = {
        {InputContentType::IntegerNumber, 0, "12a3", "123"},
        {InputContentType::IntegerNumber, 0, "-19", "-19"},
        {InputContentType::IntegerNumber, 0, "1-9", "19"},
        {InputContentType::IntegerNumber, 0, "", ""},
        {InputContentType::DecimalNumber, 0, "-1.5.2", "-1.52"},
        {InputContentType::Alphanumeric, 0, "Ann 2!", "Ann2"},
        {InputContentType::Standard, 0, "Ann\nMarie", "AnnMarie"},
        // The limit counts characters, not bytes.
        {InputContentType::Standard, 4, "Zoë Smith", "Zoë "},
        {InputContentType::IntegerNumber, 2, "2024", "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Type and limit have to be set before SetText, as the filter is applied when the text
        // goes in.
        name->contentType = c.type;
        name->characterLimit = c.limit;
        name->SetText(c.in);
        EXPECT_EQ(name->text(), c.out);
        // The label that shows the text is updated within SetText; no frame is needed in between.
        EXPECT_EQ(name->textComponent->text(), c.out);
    }
    EXPECT_TRUE(ended.empty());  // setting from code is not an edit
}

TEST_F(InputFieldTest, TappingFocusesTypingAddsAndReturnEndsTheEdit) {
    EXPECT_TRUE(name->placeholder->enabled());
    ASSERT_TRUE(Click(*engine, "Canvas/Name"));
    // Focus comes with the click, which takes one frame to press and one to release. Text added
    // before that would have no focused field to go to.
    StepFrames(2);
    ASSERT_TRUE(name->isFocused());

    engine->input().AddTextInput("Ann");
    StepFrame();
    EXPECT_EQ(name->text(), "Ann");
    EXPECT_FALSE(name->placeholder->enabled());
    // Sent in a frame of its own, so it is reported as a separate change after Ann.
    engine->input().AddTextInput("e");
    StepFrame();
    // Backspace accounts for the third change, from Anne back to Ann. Return adds no change and
    // only ends the edit.
    PressKey("Backspace");
    PressKey("Return");
    StepFrame();
    EXPECT_FALSE(name->isFocused());
    EXPECT_THAT(changed, ElementsAre("Ann", "Anne", "Ann"));
    EXPECT_THAT(ended, ElementsAre("Ann"));
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEditAndTypedDigitsAreChecked) {
    ASSERT_TRUE(Click(*engine, "Canvas/Age"));
    StepFrames(2);
    engine->input().AddTextInput("1x9");
    StepFrame();
    // The field already holds 19, so of these two digits just one fits under the limit of 3.
    engine->input().AddTextInput("99");
    StepFrame();
    EXPECT_EQ(age->text(), "199");  // the letter is refused, the fourth digit is over the limit
    Tap({100, 100});                // empty screen
    EXPECT_FALSE(age->isFocused());
    EXPECT_THAT(ended, ElementsAre("199"));
}

TEST_F(InputFieldTest, TypingByPathReplacesTheTextAsAPlayerWould) {
    // The text passes the field's own filter, which drops the space and the letters. It arrives as
    // one change followed by one end of edit, not as a change per character.
    UiResult r = TypeText(*engine, "Canvas/Age", "19 years");
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(age->text(), "19");
    EXPECT_THAT(changed, ElementsAre("19"));
    EXPECT_THAT(ended, ElementsAre("19"));

    CreateButton(root(), "Save", "Save", Vec2(0, -400));
    EXPECT_EQ(TypeText(*engine, "Canvas/Save", "x").failure, UiFailure::WrongKind);
    age->SetInteractable(false);
    EXPECT_EQ(TypeText(*engine, "Canvas/Age", "20").failure, UiFailure::NotInteractable);
    age->gameObject().SetActive(false);
    // The field is now both switched off and not interactable, and being inactive is the reason
    // reported.
    EXPECT_EQ(TypeText(*engine, "Canvas/Age", "20").failure, UiFailure::Inactive);
}

class ToggleTest : public UiFixture {};

TEST_F(ToggleTest, AGroupKeepsOneOnAndTheCheckmarkFollows) {
    auto* group = canvas->AddComponent<ToggleGroup>();
    Toggle* male = CreateToggle(root(), "Male", "Male", Vec2(0, 100));
    Toggle* female = CreateToggle(root(), "Female", "Female", Vec2(0, -100));
    std::vector<std::string> log;
    male->onValueChanged.AddListener([&](bool on) { log.push_back(on ? "m+" : "m-"); });
    female->onValueChanged.AddListener([&](bool on) { log.push_back(on ? "f+" : "f-"); });
    // Joining the group is what ties the two together; the group itself lives on the canvas
    // object.
    male->SetGroup(group);
    female->SetGroup(group);

    ASSERT_TRUE(Click(*engine, "Canvas/Male"));
    StepFrames(2);
    ASSERT_TRUE(Click(*engine, "Canvas/Female"));
    StepFrames(2);
    ASSERT_TRUE(Click(*engine, "Canvas/Female"));  // the last one on stays on
    StepFrames(2);
    // Switching Female on turns Male off first, so m- comes before f+. The third click adds
    // nothing, since the group refuses to be left with none on.
    EXPECT_THAT(log, ElementsAre("m+", "m-", "f+"));
    EXPECT_FALSE(male->isOn());
    EXPECT_TRUE(female->isOn());
    EXPECT_FALSE(male->graphic->enabled());
    EXPECT_TRUE(female->graphic->enabled());

    // This lifts the rule that one must stay on, so the last toggle can now be switched off from
    // code.
    group->allowSwitchOff = true;
    female->SetIsOn(false);
    EXPECT_TRUE(group->ActiveToggles().empty());
}

class TouchControlsTest : public UiFixture {
  protected:
    TouchControlsTest() {
        // The stick on the left, radius 150; the pedal on the right.
        stick = CreateStick(root(), "Stick", Vec2(-600, -200), 150.0f);
        pedal = CreateHoldButton(root(), "Accelerate", "GO", Vec2(600, -200));
        pedal->onPress.AddListener([this] { pedalLog.push_back("press"); });
        pedal->onRelease.AddListener([this] { pedalLog.push_back("release"); });
    }
    Vec2 StickCentre() const { return Centre({-600, -200}); }
    Vec2 PedalCentre() const { return Centre({600, -200}); }

    OnScreenStick* stick = nullptr;
    HoldButton* pedal = nullptr;
    std::vector<std::string> pedalLog;
};

TEST_F(TouchControlsTest, TheStickFollowsItsFingerAndCapsTheDeflection) {
    // Deflection is the finger's offset from the stick's centre divided by the radius, 75 / 150 =
    // 0.5, and it counts from the press itself. The move below gives 3 / 150 = 0.02.
    Press(StickCentre() + Vec2(75, 0));
    EXPECT_FLOAT_EQ(stick->horizontal(), 0.5f);
    EXPECT_EQ(stick->vertical(), 0.0f);
    MoveTo(StickCentre() + Vec2(3, 3));  // small moves count: no drag threshold
    EXPECT_FLOAT_EQ(stick->horizontal(), 0.02f);
    MoveTo(StickCentre() + Vec2(0, -600));  // far past the rim
    EXPECT_FLOAT_EQ(stick->vertical(), -1.0f);
    // The finger is 600 away, but the handle stops at the rim, 150 from the centre.
    EXPECT_EQ(stick->handle->anchoredPosition(), Vec2(0, -150));
    Lift(StickCentre() + Vec2(0, -600));
    EXPECT_EQ(stick->value(), Vec2(0));
    EXPECT_FALSE(stick->held());
}

TEST_F(TouchControlsTest, RecenterAndReleaseLetGoUntilTheFingerPressesAgain) {
    // The last argument is the finger's id; separate ids let the stick and the pedal be held
    // together.
    Press(StickCentre() + Vec2(0, 120), 1);
    Press(PedalCentre(), 2);
    EXPECT_FLOAT_EQ(stick->vertical(), 0.8f);
    EXPECT_TRUE(pedal->pressed());  // two fingers, two controls

    // A panel takes the screen: both let go although the fingers stay down.
    stick->Recenter();
    // Release raises the release event now. The real Lift further down must not raise it again,
    // which is why the log holds a single pair.
    pedal->Release();
    EXPECT_EQ(stick->value(), Vec2(0));
    EXPECT_FALSE(pedal->pressed());
    MoveTo(StickCentre() + Vec2(0, 100), 1);
    MoveTo(PedalCentre() + Vec2(5, 0), 2);
    // The old finger is still down and moving, but after Recenter the stick ignores it until a new
    // press.
    EXPECT_EQ(stick->value(), Vec2(0));
    Lift(PedalCentre(), 2);
    Lift(StickCentre(), 1);
    EXPECT_THAT(pedalLog, ElementsAre("press", "release"));

    Press(PedalCentre(), 2);
    EXPECT_TRUE(pedal->pressed());
    MoveTo(PedalCentre() + Vec2(400, 0), 2);  // a pedal stays down wherever the finger slides
    EXPECT_TRUE(pedal->pressed());
    Lift(PedalCentre() + Vec2(400, 0), 2);
    EXPECT_THAT(pedalLog, ElementsAre("press", "release", "press", "release"));
}

TEST_F(TouchControlsTest, ATouchPadReportsItsDragsPastTheThreshold) {
    // The image gives the pad an area that can be touched; the pad is a component on the same
    // object.
    Image* area = CreateImage(root(), "Orbit", Vec2(0, 300), Vec2(800, 300));
    auto* pad = area->gameObject().AddComponent<TouchPad>();
    std::vector<bool> states;
    pad->onDragStateChanged.AddListener([&](bool dragging) { states.push_back(dragging); });
    const Vec2 at = Centre({0, 300});
    Press(at);
    MoveTo(at + Vec2(5, 0));  // within the threshold: not a drag yet
    EXPECT_FALSE(pad->dragging());
    MoveTo(at + Vec2(40, 10));
    EXPECT_TRUE(pad->dragging());
    // Measured from the finger's last position, not from where it went down: 40 - 5 = 35 across
    // and 10 - 0 = 10 up.
    EXPECT_EQ(pad->delta(), Vec2(35, 10));
    StepFrame();
    // The delta belongs to one frame, so a finger that rests reads as zero movement on the next
    // one.
    EXPECT_EQ(pad->delta(), Vec2(0));
    Lift(at + Vec2(40, 10));
    EXPECT_THAT(states, ElementsAre(true, false));
}

}  // namespace
}  // namespace engine::testing

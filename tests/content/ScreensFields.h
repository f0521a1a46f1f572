/*
 * Lets tests walk the object references of UiManagerObject_ZQ in a loop instead of naming each in
 * code. Each row ties a name to a pointer to member, so the same table works on whichever instance
 * a test applies it to. It holds no objects and changes nothing; the rows are constant.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/gameplay/UiManagerObject_ZQ.h"

namespace citydrive::content::testing {

// Every object reference of the gameplay screens, with the name its object must carry and
// whether it is one of the canvas's own layers and buttons (the rest are the panels').
struct ScreensField {
    // Spelled exactly like the member beside it, odd spellings such as ObjectivePannel included.
    // The compiler doesn't compare the two, so renaming a member breaks the build at its pointer
    // but leaves this string as it was.
    const char* name;
    // Says which member, not which object: it is read with an instance, as in ui.*field.member. A
    // member that isn't a Ref to a GameObject won't compile here.
    engine::Ref<engine::GameObject> UiManagerObject_ZQ::*member;
    // Set by hand for each row and not to be guessed from the name: NosBtnInCar is true but
    // NosButton is false, and MobileOnBtn is true but MobileOffBtn is false.
    bool canvasLayer;
};

// Being inline, the table is one object shared by the sources that include it. Its size comes from
// the rows, so a range-based loop picks up a new row by itself, but a new member of the class goes
// unnoticed until its row is added here.
inline const ScreensField kScreensFields[] = {
    {"ObjectivePannel", &UiManagerObject_ZQ::ObjectivePannel, false},
    {"Pause", &UiManagerObject_ZQ::Pause, false},
    {"Fail", &UiManagerObject_ZQ::Fail, false},
    {"DeadPanel", &UiManagerObject_ZQ::DeadPanel, false},
    {"YouDeadText", &UiManagerObject_ZQ::YouDeadText, false},
    {"Complete", &UiManagerObject_ZQ::Complete, false},
    {"VictoryPanel", &UiManagerObject_ZQ::VictoryPanel, false},
    {"Loading", &UiManagerObject_ZQ::Loading, false},
    {"FakeLoadingForMission", &UiManagerObject_ZQ::FakeLoadingForMission, false},
    {"AdPanel", &UiManagerObject_ZQ::AdPanel, false},
    {"controls", &UiManagerObject_ZQ::controls, true},
    {"ThirdPersonControls", &UiManagerObject_ZQ::ThirdPersonControls, true},
    {"BikeControl", &UiManagerObject_ZQ::BikeControl, true},
    {"BiCycleControls", &UiManagerObject_ZQ::BiCycleControls, true},
    {"HeliCanvas", &UiManagerObject_ZQ::HeliCanvas, true},
    {"TankFireBtn", &UiManagerObject_ZQ::TankFireBtn, true},
    {"HandBrake", &UiManagerObject_ZQ::HandBrake, true},
    {"CarMetter", &UiManagerObject_ZQ::CarMetter, true},
    {"CarDriftBtn", &UiManagerObject_ZQ::CarDriftBtn, true},
    {"NosBtnInCar", &UiManagerObject_ZQ::NosBtnInCar, true},
    {"NosBtn_B", &UiManagerObject_ZQ::NosBtn_B, false},
    {"NosButton", &UiManagerObject_ZQ::NosButton, false},
    {"GetInCar", &UiManagerObject_ZQ::GetInCar, true},
    {"GetInCarOnVideo", &UiManagerObject_ZQ::GetInCarOnVideo, true},
    {"GetOutCar", &UiManagerObject_ZQ::GetOutCar, true},
    {"GetInBike", &UiManagerObject_ZQ::GetInBike, true},
    {"GetInBikeOnVideo", &UiManagerObject_ZQ::GetInBikeOnVideo, true},
    {"GetInBiCycle", &UiManagerObject_ZQ::GetInBiCycle, true},
    {"GetInBiCycleOnVideo", &UiManagerObject_ZQ::GetInBiCycleOnVideo, true},
    {"HeliGetIn", &UiManagerObject_ZQ::HeliGetIn, true},
    {"HeliGetInOnVideo", &UiManagerObject_ZQ::HeliGetInOnVideo, true},
    {"CharacterHelathBar", &UiManagerObject_ZQ::CharacterHelathBar, true},
    {"CarHealthBar", &UiManagerObject_ZQ::CarHealthBar, true},
    {"MetterForBike", &UiManagerObject_ZQ::MetterForBike, true},
    {"OutOfFuel", &UiManagerObject_ZQ::OutOfFuel, false},
    {"FuelInner", &UiManagerObject_ZQ::FuelInner, false},
    {"error", &UiManagerObject_ZQ::error, false},
    {"FadeImage", &UiManagerObject_ZQ::FadeImage, true},
    {"FadeImageForTPS", &UiManagerObject_ZQ::FadeImageForTPS, true},
    {"CutScene", &UiManagerObject_ZQ::CutScene, false},
    {"Mobile", &UiManagerObject_ZQ::Mobile, false},
    {"Mob_1stScreen", &UiManagerObject_ZQ::Mob_1stScreen, false},
    {"MobileOnBtn", &UiManagerObject_ZQ::MobileOnBtn, true},
    {"MobileOffBtn", &UiManagerObject_ZQ::MobileOffBtn, false},
    {"CarSection", &UiManagerObject_ZQ::CarSection, false},
    {"BiCycleSection", &UiManagerObject_ZQ::BiCycleSection, false},
    {"BikeSection", &UiManagerObject_ZQ::BikeSection, false},
    {"heliSection", &UiManagerObject_ZQ::heliSection, false},
    {"Triggereffect", &UiManagerObject_ZQ::Triggereffect, false},
};

}  // namespace citydrive::content::testing

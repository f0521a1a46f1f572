/*
 * Checks in a small scene that adding each of three components rewrites its object's tag at once,
 * and that the first applies its current Tag value again when its object is switched back on.
 */
#include "game/vehicles/ChangeTag.h"

#include "tests/support/EngineFixture.h"

namespace citydrive {
namespace {

class ChangeTagTest : public engine::testing::EngineFixture {};

TEST_F(ChangeTagTest, EachGivesItsTagWhenEnabled) {
    engine::GameObject* car = Create("CarTrigger");
    auto* carTag = car->AddComponent<ChangeTag>();
    EXPECT_EQ(car->tag(), "TPSTrigger");
    engine::GameObject* heli = Create("HeliTrigger");
    heli->AddComponent<ChangeTagForHeli>();
    EXPECT_EQ(heli->tag(), "HeliTrigger");
    engine::GameObject* video = Create("VideoTrigger");
    video->AddComponent<ChangeTagForvideo>();
    EXPECT_EQ(video->tag(), "TPSTriggerForVideo");

    // Another tag set meanwhile is replaced the next time the component is enabled.
    car->SetTag("Untagged");
    carTag->Tag = "BikeTrigger";
    // Off and on again gives the component a fresh enable, which carries the changed field to the
    // object.
    car->SetActive(false);
    car->SetActive(true);
    EXPECT_EQ(car->tag(), "BikeTrigger");
}

}  // namespace
}  // namespace citydrive

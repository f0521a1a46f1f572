/*
 * Checks a camera that follows a bike and shows its gauges, with no physics involved: a fake
 * component on the bike returns whatever numbers the test writes into its fields. The fixture
 * leaves the camera's target unset, so each test assigns it before expecting any framing or
 * readings. On a stepped frame those numbers pass through the FollowedBike getters into the
 * camera, and the assertions read them back from the texts, the needle's rotation and the camera's
 * gauge fields. Framing is worked out afresh from the two transforms.
 */
#include "engine/graphics/Camera.h"
#include "engine/ui/Text.h"
#include "kit/motorbike/BikeCamera.h"
#include "kit/motorbike/FollowedBike.h"
#include "tests/support/EngineFixture.h"

#include <cmath>

namespace kit {
namespace {

using engine::Vec3;
namespace math = engine::math;

// Being a Behaviour as well as a FollowedBike, it can sit on the bike object, so a camera given
// only that object's Transform still reaches the interface.
class FakeBike : public engine::Behaviour, public FollowedBike {
  public:
    float speed = 0.0f, rpm = 0.0f;
    int gear = 0;
    bool neutral = true;
    int nitros = 0;

    float GaugeSpeed() const override { return speed; }
    float GaugeRPM() const override { return rpm; }
    int GaugeGear() const override { return gear; }
    bool GaugeNeutral() const override { return neutral; }
    // Counting the calls shows that a press with no target reaches nobody and a later one arrives
    // exactly once.
    void ActivateNitro() override { ++nitros; }
};

class MotorbikeCamera : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        bike = Create("Bike");
        bike->transform().SetPositionAndRotation(Vec3(10, 2, 5), math::Euler(0, 30, 0));
        fake = bike->AddComponent<FakeBike>();
        rig = Create("BikeCamera");
        // The tests never assign the camera's `cam` or nitro effect, yet expect both to be set, so
        // this child and the Camera are in place before BikeCamera is added.
        nitro = Create("NitroEffect", &rig->transform());
        nitro->SetActive(false);
        rig->AddComponent<engine::Camera>();
        camera = rig->AddComponent<BikeCamera>();
    }
    // The rig must sit `distance` from the point `height` over the bike, behind its heading,
    // raised by `Angle`.
    void ExpectFraming(float tolerance) {
        const engine::Transform& b = bike->transform();
        const Vec3 look = b.position() + math::kUp * camera->height;
        const Vec3 offset = rig->transform().position() - look;
        EXPECT_NEAR(glm::length(offset), camera->distance, tolerance);
        const float horizontal = std::hypot(offset.x, offset.z);
        // For a distance of 5 and an angle of 20 the offset is about 4.70 across and 1.71 up, and
        // atan2 gives the 20 back. The result is in degrees, hence the tenfold tolerance.
        EXPECT_NEAR(std::atan2(offset.y, horizontal) * math::kRad2Deg, camera->Angle,
                    tolerance * 10.0f);
        Vec3 back = -b.forward();
        back.y = 0.0f;
        EXPECT_GT(glm::dot(math::Normalized(Vec3(offset.x, 0, offset.z)), math::Normalized(back)),
                  1.0f - tolerance);
        EXPECT_GT(glm::dot(rig->transform().forward(), math::Normalized(-offset)), 0.9999f);
    }

    engine::GameObject* bike = nullptr;
    FakeBike* fake = nullptr;
    engine::GameObject* rig = nullptr;
    engine::GameObject* nitro = nullptr;
    BikeCamera* camera = nullptr;
};

TEST_F(MotorbikeCamera, KeepsItsDistanceHeightAndAngleBehindTheTarget) {
    struct View {
        float distance, height, angle;
    };
    camera->target = &bike->transform();
    for (const View& v : {View{5, 1, 20}, View{7.5f, 2, 0}, View{4, 0.5f, 35}}) {
        SCOPED_TRACE(::testing::Message() << v.distance << " " << v.height << " " << v.angle);
        camera->SetView(v.distance, v.height, v.angle);
        // Snap puts the rig in place at once, so one frame is enough for the tight tolerance; the
        // later move gets 240 frames to settle and a looser one.
        camera->Snap();
        StepFrame();
        ExpectFraming(1e-3f);

        // The bike rides on, uphill, and turns: the camera swings round behind it again.
        bike->transform().SetPositionAndRotation(bike->transform().position() + Vec3(20, 3, 15),
                                                 math::Euler(0, -60, 0));
        StepFrames(240);
        ExpectFraming(1e-2f);
    }
}

TEST_F(MotorbikeCamera, GaugesAndTheNitroButtonWorkOnTheFollowedBike) {
    EXPECT_TRUE(camera->cam);
    EXPECT_EQ(camera->nitroEffect(), nitro);
    camera->Nitro();  // nothing followed yet
    EXPECT_EQ(fake->nitros, 0);

    engine::Ref<engine::Text> speedText = Create("Speed")->AddComponent<engine::Text>();
    engine::Ref<engine::Text> gearText = Create("Gear")->AddComponent<engine::Text>();
    engine::GameObject* needle = Create("Needle");
    camera->speedText = speedText;
    camera->gearText = gearText;
    camera->rpmNeedle = &needle->transform();
    camera->target = &bike->transform();

    struct Case {
        int gear;
        bool neutral;
        const char* label;
    };
    for (const Case& c : {Case{0, true, "N"}, Case{0, false, "R"}, Case{3, false, "3"}}) {
        fake->gear = c.gear;
        fake->neutral = c.neutral;
        StepFrame();
        EXPECT_EQ(gearText->text(), c.label);
        EXPECT_EQ(camera->gaugeGear, c.label);
    }
    fake->speed = 87.6f;
    fake->rpm = 3000.0f;  // half of maxRPM: the needle points straight up
    StepFrame();
    // Rounded, not cut off: truncating 87.6 would show 87.
    EXPECT_EQ(speedText->text(), "88");
    EXPECT_FLOAT_EQ(camera->gaugeRPM, 3000.0f);
    // DeltaAngle compares the short way round, so an angle read back as 359.9999 still counts as
    // zero.
    EXPECT_NEAR(math::DeltaAngle(0.0f, needle->transform().localEulerAngles().z), 0.0f, 1e-3f);
    fake->rpm = 9000.0f;  // off the dial: pinned at the end
    StepFrame();
    EXPECT_NEAR(math::DeltaAngle(camera->needleMaxAngle, needle->transform().localEulerAngles().z),
                0.0f, 1e-3f);

    camera->Nitro();
    EXPECT_EQ(fake->nitros, 1);
}

}  // namespace
}  // namespace kit

#include "tests/game/BikeFixture.h"

#include <cstdio>

namespace citydrive {
namespace {

class BikeRidingTest : public testing::BikeFixture {};

TEST_F(BikeRidingTest, Probe) {
    BuildBike();
    for (int i = 0; i < 10; ++i) {
        Step(10);
        std::printf("rest y=%.3f tilt=%.1f comp=%.3f %.3f grounded=%d\n", bike->transform().position().y, Tilt(), Front()->compression(), Rear()->compression(), Rear()->isGrounded());
    }
    SetAxis("Vertical", 1.0f);
    for (int i = 0; i < 0; ++i) {
        Step(1);
        std::printf("  step %d y=%.3f pitch=%.1f f=%d r=%d cf=%.3f cr=%.3f v=%.2f\n", i, bike->transform().position().y, engine::math::EulerAngles(bike->transform().rotation()).x, Front()->isGrounded(), Rear()->isGrounded(), Front()->compression(), Rear()->compression(), drive->speed);
    }
    for (int i = 0; i < 12; ++i) {
        RideFor(0.5);
        std::printf("t=%d speed=%.1f gear=%d rpm=%.0f tilt=%.1f y=%.2f z=%.1f slip=%.2f wheelie=%.1f\n", i + 1, drive->speed,
                    drive->currentGear, drive->motorRPM, Tilt(), bike->transform().position().y,
                    bike->transform().position().z, drive->rearSlip(), drive->Wheelie);
    }
}

}  // namespace
}  // namespace citydrive

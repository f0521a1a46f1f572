/*
 * Checks how a Damage component loses points, dies and is repaired. A listener on its death event
 * counts the deaths and notes the dead flag at that moment, and the tests compare both with the
 * points left.
 */
#include "kit/weapons/Damage.h"
#include "tests/support/EngineFixture.h"

#include <cmath>
#include <limits>

namespace kit {
namespace {

class WeaponsDamage : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        damage = Create("Car")->AddComponent<Damage>();
        damage->onDeath.AddListener([this] {
            ++deaths;
            // Read inside the listener, because after TakeDamage returns the flag would be set
            // whichever came first.
            deadWhenRaised = damage->dead;
        });
    }
    Damage* damage = nullptr;
    int deaths = 0;
    bool deadWhenRaised = false;
};

TEST_F(WeaponsDamage, DeathEventFiresOncePerDeathWithTheDeadFlagAlreadySet) {
    damage->TakeDamage(60.0f);
    EXPECT_FLOAT_EQ(damage->hitPoints, 40.0f);
    EXPECT_FALSE(damage->dead);
    EXPECT_EQ(deaths, 0);

    // 40 points less 60 stops at 0 and does not go negative.
    damage->TakeDamage(60.0f);
    EXPECT_TRUE(damage->dead);
    EXPECT_TRUE(deadWhenRaised);
    EXPECT_FLOAT_EQ(damage->hitPoints, 0.0f);
    EXPECT_EQ(deaths, 1);

    // A wreck takes no more damage and cannot die again.
    damage->TakeDamage(10.0f);
    damage->Kill();
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(damage->hitPoints, 0.0f);

    // Repaired, it lives and can die again: one more event.
    damage->SetHitPoints(100.0f);
    EXPECT_FALSE(damage->dead);
    damage->Kill();
    EXPECT_EQ(deaths, 2);
    EXPECT_FLOAT_EQ(damage->hitPoints, 0.0f);
}

TEST_F(WeaponsDamage, OnlyPositiveFiniteAmountsTakePointsOff) {
    // Subtracting NaN would leave the points NaN for good, and infinity would kill at once, so
    // both are ignored like zero and negative amounts.
    for (float amount : {0.0f, -25.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()}) {
        damage->TakeDamage(amount);
        EXPECT_FLOAT_EQ(damage->hitPoints, 100.0f) << amount;
    }
    EXPECT_FALSE(damage->dead);
    EXPECT_EQ(deaths, 0);
    damage->TakeDamage(25.0f);
    EXPECT_FLOAT_EQ(damage->fraction(), 0.75f);
}

}  // namespace
}  // namespace kit

/*
 * Follows one item from its definition, through being dropped as an object in the scene, to being
 * used as a pickup. It is a single chain: the object the drop creates is the one later filled,
 * pressed and destroyed.
 */
#include "kit/character/Items.h"
#include "engine/core/Engine.h"
#include "tests/support/EngineFixture.h"

namespace kit {
namespace {

using engine::GameObject;
using engine::Vec3;

class ItemsTest : public engine::testing::EngineFixture {};

TEST_F(ItemsTest, AnItemDropsItsObjectAndAPickupIsUsedOnceOrKeptForAPool) {
    ItemDefinition coin{7, "Coin", true, {}};
    EXPECT_EQ(coin.Drop(*engine, Vec3(0.0f)), nullptr);  // no drop object: refused, said why
    coin.dropObject = {"CoinDrop",
                       [](engine::Engine& e, Vec3 at, engine::Quat, engine::Transform* p) {
                           GameObject* go = e.CreateGameObject("CoinDrop", p);
                           go->transform().SetPosition(at);
                           // The pickup component comes from this factory, and so does the
                           // position; the test relies on both below.
                           go->AddComponent<ItemCollection>();
                           return go;
                       }};
    GameObject* dropped = coin.Drop(*engine, Vec3(1, 0, 2));
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->transform().position(), Vec3(1, 0, 2));

    auto* pickup = dropped->GetComponent<ItemCollection>();
    // An amount of zero is refused, while repeated adds of the same id are summed: 3 + 1 = 4.
    EXPECT_FALSE(pickup->Add({coin.id, 0}));
    EXPECT_TRUE(pickup->Add({coin.id, 3}));
    EXPECT_TRUE(pickup->Add({coin.id, 1}));
    EXPECT_EQ(pickup->AmountOf(coin.id), 4);
    int pressed = 0;
    pickup->onPressActionInput.AddListener([&] { ++pressed; });

    engine::Ref<GameObject> kept = dropped;
    // A kept pickup stays usable, so the second press still reaches the same listener and brings
    // the count to 2.
    pickup->destroyAfterUse = false;
    pickup->PressAction();
    StepFrame();
    EXPECT_EQ(pressed, 1);
    ASSERT_TRUE(kept.Get());
    pickup->destroyAfterUse = true;
    pickup->PressAction();
    StepFrame();
    EXPECT_EQ(pressed, 2);
    EXPECT_FALSE(kept.Get());
}

}  // namespace
}  // namespace kit

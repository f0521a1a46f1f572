/*
 * Runs the drift score display in a live engine scene and reads back its texts, gauge and coin
 * balance. The fixture saves a balance of 12300 and wires a DriftCanvasManager to its texts before
 * switching it on, so its tests start from an opened display. The payout test then advances the
 * clock in 0.05 s frames, so each of its checks depends on the time run before it. Digit grouping
 * is checked apart, without a scene.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "game/missions/DriftCanvasManager.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace citydrive {
namespace {

using namespace engine;

// The rows sit on the group edges: 999 stays whole, 1000 splits, and a minus sign does not count
// as a digit. The last row is the largest 32-bit int.
TEST(DriftDisplayFormat, CoinTotalsAreGroupedInThreesWithBlanks) {
    const struct {
        long long value;
        const char* shown;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1 000"},
                 {12345, "12 345"},
                 {123456, "123 456"},
                 {1234567, "1 234 567"},
                 {-12345, "-12 345"},
                 {2147483647, "2 147 483 647"}};
    for (const auto& c : cases)
        EXPECT_EQ(DriftCanvasManager::Grouped(c.value), c.shown) << c.value;
}

class DriftDisplayTest : public engine::testing::EngineFixture {
  protected:
    // The balance is saved and the fields are wired while the root is inactive, because the
    // display draws its total on activation.
    void SetUp() override {
        PrefsManager::SetCoinsValue(12300);
        GameObject* root = Create("Drift");
        root->SetActive(false);
        display = root->AddComponent<DriftCanvasManager>();
        display->canvasWheelAll = Create("Gauge", &root->transform());
        display->imgWheel = Create("Wheel", &root->transform())->AddComponent<Image>();
        auto text = [&](const char* name) {
            return Create(name, &root->transform())->AddComponent<Text>();
        };
        display->textPoint = text("Point");
        display->textFactor = text("Factor");
        display->textPointEnd = text("PointEnd");
        display->totalCoins = text("Total");
        root->SetActive(true);
    }
    DriftCanvasManager* display = nullptr;
};

TEST_F(DriftDisplayTest, ItStartsIdleAndShowsPointsFactorsAndTheGauge) {
    EXPECT_FALSE(display->canvasWheelAll->activeSelf());
    EXPECT_EQ(display->textPoint->text(), "");
    EXPECT_EQ(display->totalCoins->text(), "12 300");
    EXPECT_EQ(DriftCanvasManager::COINS, 12300);
    display->UpdatePoint(0.0f);
    EXPECT_EQ(display->textPoint->text(), "");
    display->UpdatePoint(1234.6f);
    EXPECT_EQ(display->textPoint->text(), "1235");
    display->UpdateFactor(0, 5);
    EXPECT_EQ(display->textFactor->text(), "");
    // Whole part and tenths arrive as separate numbers: 2 and 5 give x2.5, while a whole part of 0
    // blanks the text.
    display->UpdateFactor(2, 5);
    EXPECT_EQ(display->textFactor->text(), "x2.5");
    display->UpdateWheel(1.7f);
    EXPECT_FLOAT_EQ(display->imgWheel->fillAmount(), 1.0f);
    display->UpdateWheel(-0.2f);
    EXPECT_FLOAT_EQ(display->imgWheel->fillAmount(), 0.0f);
}

// The bonus is paid at once, shown beside the old balance for 1.3 s, then counted in over
// 1/1.8 s; the result line goes 3 s after it came.
TEST_F(DriftDisplayTest, ABonusIsPaidAtOnceShownThenCountedIn) {
    display->UpdatePoint(455.0f);
    display->UpdatePointEnd(true);
    EXPECT_TRUE(display->textPointEnd->gameObject().activeSelf());
    EXPECT_EQ(display->textPointEnd->text(), "455");
    // 455 points pay 45 coins, a tenth with the fraction dropped, so 12300 becomes 12345 before
    // any frame has run.
    display->UpdatePointFreeFlight(455);
    EXPECT_EQ(Wallet::Of(*engine).coins(), 12345);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 12345);
    EXPECT_EQ(display->totalCoins->text(), "12 300 <color=yellow><size=10>+45</size></color>");
    EXPECT_EQ(display->StepDrawCoins(), 1);
    RunFor(1.25, 0.05);
    EXPECT_EQ(display->StepDrawCoins(), 1);
    RunFor(0.1, 0.05);
    EXPECT_EQ(display->StepDrawCoins(), 2);
    // 1.6 s have now run: about 0.3 s into a count that lasts 0.56 s, so neither end value may
    // show.
    RunFor(0.25, 0.05);
    const std::string midway = display->totalCoins->text();
    EXPECT_NE(midway, "12 300");
    EXPECT_NE(midway, "12 345");
    RunFor(0.4, 0.05);
    EXPECT_EQ(display->StepDrawCoins(), 0);
    EXPECT_EQ(display->totalCoins->text(), "12 345");
    RunFor(1.0, 0.05);  // 3 s since the result came
    EXPECT_FALSE(display->textPointEnd->gameObject().activeSelf());
}

}  // namespace
}  // namespace citydrive

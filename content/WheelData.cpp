/*
 * Turns the parsed root node of the wheel's data into a filled WheelContent in a single pass. The
 * node readers take a number's range as arguments, while rules that tie several values together,
 * such as the shape of the easing curve or a countdown above zero, are tested here and reported
 * through Fail with the key they concern. An object's OnlyKnownKeys call follows the last read
 * from it, and the root's comes at the very end.
 */
#include "content/WheelData.h"

#include "game/garage/FortuneWheel.h"
#include "kit/data/DataFile.h"

namespace citydrive::content {

using kit::data::DataNode;

WheelContent ReadWheelContent(const DataNode& root) {
    WheelContent w;
    const std::vector<DataNode> segments = root.Objects("segments", 1);
    if (segments.size() != size_t(FortuneWheel::kStoppingPositions))
        root.Fail("segments", "expected " + std::to_string(FortuneWheel::kStoppingPositions) +
                                  " segments, one per stopping position, found " +
                                  std::to_string(segments.size()));
    for (const DataNode& node : segments) {
        WheelSegment s;
        s.prize = node.String("prize");
        if (!IsWheelPrize(s.prize))
            node.Fail("prize",
                      "expected one of \"spin\", \"100\", \"150\", \"1000\", \"2000\", "
                      "\"3000\", \"pan\", \"skateboard\", \"jackpot\", \"lost\", found \"" +
                          s.prize + "\"");
        s.color = node.Color("color");
        s.picture = node.Color("picture");
        node.OnlyKnownKeys();
        w.segments.push_back(std::move(s));
    }
    w.duration = root.Int("duration", 1, 60);
    w.turns = root.Int("turns", 1, 50);

    // The easing runs from the start (0, 0) to the end (1, 1) and never turns back.
    const std::vector<DataNode> keys = root.Objects("easing", 2);
    std::vector<EasingCurve::Key> curve;
    for (const DataNode& key : keys) {
        EasingCurve::Key k{key.Float("time", 0.0, 1.0), key.Float("value", 0.0, 1.0)};
        key.OnlyKnownKeys();
        // Equal times fail as well as falling ones: 0.5 after 0.5 is refused, so no two keys share
        // a time.
        if (!curve.empty() && k.time <= curve.back().time)
            key.Fail("time", "expected the keys' times to rise");
        // Equal values pass, which allows a pause: 0.4 after 0.4 is accepted, 0.3 after 0.4 is
        // not.
        if (!curve.empty() && k.value < curve.back().value)
            key.Fail("value", "expected the keys' values never to fall (the wheel turns one way)");
        curve.push_back(k);
    }
    // 0 and 1 are exact in a float, so a plain comparison is enough here and for the last key.
    if (curve.front().time != 0.0f || curve.front().value != 0.0f)
        keys.front().Fail("time", "expected the first key at time 0 with value 0");
    if (curve.back().time != 1.0f || curve.back().value != 1.0f)
        keys.back().Fail("time", "expected the last key at time 1 with value 1");
    w.easing = EasingCurve(std::move(curve));

    const DataNode countdown = root.Object("countdown");
    w.countdownHours = countdown.Int("hours", 0, 240);
    w.countdownMinutes = countdown.Int("minutes", 0, 59);
    w.countdownSeconds = countdown.Int("seconds", 0, 59);
    countdown.OnlyKnownKeys();
    // Each part may be zero on its own; 0 h 0 min 1 s is the shortest countdown accepted.
    if (w.countdownHours == 0 && w.countdownMinutes == 0 && w.countdownSeconds == 0)
        root.Fail("countdown", "expected a countdown longer than 0 s");

    const DataNode pay = root.Object("payments");
    w.timedTurn = pay.Bool("timedTurn");
    w.availableTurn = pay.Bool("availableTurn");
    w.coinsTurn = pay.Bool("coinsTurn");
    w.cost = pay.Int("cost", 1, 1000000);
    pay.OnlyKnownKeys();

    w.lights = root.Int("lights", 4, 120);

    const DataNode menu = root.Object("menuWheel");
    for (float coins : menu.Floats("coins", 2, 36, 0.0, 1000000.0)) {
        // Cutting 12.5 to an int gives 12, which differs from 12.5 and fails.
        if (coins != float(int(coins)))
            menu.Fail("coins", "expected whole numbers of coins");
        w.menuWheelCoins.push_back(int(coins));
    }
    // Eight sections give 45 degrees each; seven leave a remainder of 3 and fail.
    if (360 % w.menuWheelCoins.size() != 0)
        menu.Fail("coins", "expected a number of sections that divides 360 degrees");
    menu.OnlyKnownKeys();
    root.OnlyKnownKeys();
    return w;
}

}  // namespace citydrive::content

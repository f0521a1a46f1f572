#pragma once

#include "engine/core/Types.h"

#include <vector>

namespace kit {

enum class TrafficTurn { Straight, Left, Right };

// One lane in its direction of travel: a straight centre line from `start` to `end`. Where it
// ends, the lanes it may continue on are listed by the way the car turns to reach them.
struct TrafficLane {
    engine::Vec3 start{0.0f};
    engine::Vec3 end{0.0f};
    engine::Vec3 direction{0.0f, 0.0f, 1.0f};  // unit, start to end
    float width = 3.5f;
    float length = 0.0f;
    int fromNode = -1;  // the intersections it joins, when the builder knows them
    int toNode = -1;
    int startCrossing = -1;  // the pedestrian crossing over its first or last metres, or -1
    int endCrossing = -1;
    std::vector<int> straight;
    std::vector<int> left;
    std::vector<int> right;

    engine::Vec3 PointAt(float distance) const { return start + direction * distance; }
    bool HasContinuation() const { return !straight.empty() || !left.empty() || !right.empty(); }
};

// A pedestrian crossing: a band over the road, `halfLength` either side of its centre along
// the road (`along`, unit, flat) and `halfWidth` across it, kerb to kerb.
struct TrafficCrossing {
    engine::Vec3 centre{0.0f};
    engine::Vec3 along{0.0f, 0.0f, 1.0f};
    float halfLength = 1.5f;
    float halfWidth = 5.0f;

    // On the band, seen from above.
    bool Contains(engine::Vec3 point) const;
};

// Where a point lies against one lane.
struct TrafficLanePoint {
    int lane = -1;
    float distance = 0.0f;  // along the lane, 0..length
    engine::Vec3 point{0.0f};
    float offset = 0.0f;  // from the point to the centre line
};

// The lanes the traffic drives, built by the caller. Continuations are either given one by one
// with Connect or worked out from shared intersections with LinkByNodes.
class TrafficNetwork {
  public:
    static constexpr float kDefaultLaneWidth = 3.5f;
    // Headings beyond these (degrees) count as a turn, and as turning back.
    static constexpr float kStraightWithin = 35.0f;
    static constexpr float kTurnBackBeyond = 150.0f;

    // Adds a lane and returns its index. Lanes shorter than 1 cm are refused with -1.
    int AddLane(engine::Vec3 start, engine::Vec3 end, float width = kDefaultLaneWidth,
                int fromNode = -1, int toNode = -1);
    void Connect(int from, int to, TrafficTurn turn);
    // Links every lane to the lanes that leave the intersection it arrives at, the turn told by
    // the change of heading. Cars keep to their lane going straight, turn left only from the
    // leftmost lane of their road into the leftmost lane of the next, right only from the
    // rightmost into the rightmost. A lane with nowhere else to go may turn back.
    void LinkByNodes();

    // Adds a crossing and ties it to the lanes whose first or last metre lies on it; its index.
    int AddCrossing(const TrafficCrossing& crossing);
    const std::vector<TrafficCrossing>& crossings() const { return crossings_; }
    // Metres along `lane` from its start to the near edge of its end crossing (the lane's
    // length when it has none): where a car stops short of the crossing and the junction.
    float StopLine(int lane) const;

    // The change of heading from lane a's direction to lane b's seen from above, degrees in
    // -180..180, positive to the right.
    float HeadingChange(int a, int b) const;

    int laneCount() const { return int(lanes_.size()); }
    const TrafficLane& lane(int index) const { return lanes_.at(size_t(index)); }
    const std::vector<TrafficLane>& lanes() const { return lanes_; }

    // The lane whose centre line passes nearest; lane -1 on an empty network.
    TrafficLanePoint Nearest(engine::Vec3 position) const;
    // The nearest lane that runs the way `heading` points (within 90 degrees, seen from
    // above), or the nearest of all when none does within 10 m more than that one.
    TrafficLanePoint NearestAligned(engine::Vec3 position, engine::Vec3 heading) const;
    TrafficLanePoint Project(int lane, engine::Vec3 position) const;

  private:
    std::vector<TrafficLane> lanes_;
    std::vector<TrafficCrossing> crossings_;
};

}  // namespace kit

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
    std::vector<int> straight;
    std::vector<int> left;
    std::vector<int> right;

    engine::Vec3 PointAt(float distance) const { return start + direction * distance; }
    bool HasContinuation() const { return !straight.empty() || !left.empty() || !right.empty(); }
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

    // Adds a lane and returns its index. Lanes shorter than 1 cm are refused with -1.
    int AddLane(engine::Vec3 start, engine::Vec3 end, float width = kDefaultLaneWidth,
                int fromNode = -1, int toNode = -1);
    void Connect(int from, int to, TrafficTurn turn);
    // Links every lane to the lanes that leave the intersection it arrives at, the turn told by
    // the change of heading. Cars keep to their lane going straight, turn left only from the
    // leftmost lane of their road into the leftmost lane of the next, right only from the
    // rightmost into the rightmost. A lane with nowhere else to go may turn back.
    void LinkByNodes();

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
};

}  // namespace kit

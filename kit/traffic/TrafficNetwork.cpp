/*
 * Stores the road as straight lanes that refer to each other by index, and answers where a point
 * lies among them. Lanes are only appended, so an index stays valid. Build in order: add the lanes
 * first, then link them with LinkByNodes or Connect and add the crossings, since both work on the
 * lanes present at the time. Turns, sides and crossings are judged on flattened vectors, while
 * distances to a lane are measured in full 3D.
 */
#include "kit/traffic/TrafficNetwork.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kit {

using engine::Vec3;
namespace math = engine::math;

namespace {

// How much farther than the nearest lane one that runs the right way may be, metres.
constexpr float kAlignedReach = 10.0f;

Vec3 Flat(Vec3 v) {
    v.y = 0.0f;
    return v;
}

Vec3 RightOf(Vec3 direction) {
    const Vec3 right = glm::cross(math::kUp, Flat(direction));
    const float length = glm::length(right);
    return length > 1e-6f ? right / length : math::kRight;
}

// The change of heading from a to b seen from above, degrees, positive to the right.
float HeadingChangeOf(Vec3 a, Vec3 b) {
    // Neither vector needs to be unit length, as atan2 uses just the ratio of the two values. From
    // (0,0,1) to (1,0,0) the cross product's y is 1 and the dot product 0, giving +90, a right
    // turn.
    a = Flat(a);
    b = Flat(b);
    return std::atan2(glm::cross(a, b).y, glm::dot(a, b)) * math::kRad2Deg;
}

}  // namespace

int TrafficNetwork::AddLane(Vec3 start, Vec3 end, float width, int fromNode, int toNode) {
    const float length = glm::length(end - start);
    // Written as a negated comparison so that a NaN length is refused too, before the division
    // below.
    if (!(length >= 0.01f))
        return -1;
    TrafficLane lane;
    lane.start = start;
    lane.end = end;
    lane.direction = (end - start) / length;
    lane.length = length;
    lane.width = width;
    lane.fromNode = fromNode;
    lane.toNode = toNode;
    lanes_.push_back(std::move(lane));
    return int(lanes_.size()) - 1;
}

// Indices out of range are ignored, and a repeated link is kept once. LinkByNodes clears the lists
// of lanes that have an end node, so links made by hand for those belong after it.
void TrafficNetwork::Connect(int from, int to, TrafficTurn turn) {
    if (from < 0 || to < 0 || from >= laneCount() || to >= laneCount())
        return;
    TrafficLane& lane = lanes_[size_t(from)];
    std::vector<int>& list = turn == TrafficTurn::Straight ? lane.straight
                             : turn == TrafficTurn::Left   ? lane.left
                                                           : lane.right;
    if (std::find(list.begin(), list.end(), to) == list.end())
        list.push_back(to);
}

void TrafficNetwork::LinkByNodes() {
    std::unordered_map<int, std::vector<int>> leaving;
    for (int i = 0; i < laneCount(); ++i)
        if (lanes_[size_t(i)].fromNode >= 0)
            leaving[lanes_[size_t(i)].fromNode].push_back(i);

    // Which lanes are the leftmost and rightmost of their road (the lanes between the same two
    // intersections in the same direction).
    std::vector<bool> leftmost(lanes_.size(), true), rightmost(lanes_.size(), true);
    for (auto& [node, group] : leaving)
        for (int i : group)
            for (int j : group) {
                const TrafficLane& a = lanes_[size_t(i)];
                const TrafficLane& b = lanes_[size_t(j)];
                if (i == j || a.toNode != b.toNode)
                    continue;
                // Take two lanes heading +z that start at x = 0 and x = 3.5. From the first, side
                // is 3.5, so it is not the rightmost; from the second it is -3.5, so it is not the
                // leftmost. A lane with no neighbour stays both.
                const float side = glm::dot(Flat(b.start - a.start), RightOf(a.direction));
                if (side < -0.01f)
                    leftmost[size_t(i)] = false;
                if (side > 0.01f)
                    rightmost[size_t(i)] = false;
            }

    for (int i = 0; i < laneCount(); ++i) {
        TrafficLane& a = lanes_[size_t(i)];
        if (a.toNode < 0)
            continue;
        a.straight.clear();
        a.left.clear();
        a.right.clear();
        auto found = leaving.find(a.toNode);
        if (found == leaving.end())
            continue;
        std::vector<int> straight, left, right, back;
        for (int j : found->second) {
            const TrafficLane& b = lanes_[size_t(j)];
            const float change = HeadingChangeOf(a.direction, b.direction);
            // A lane leading back to the node this one came from counts as turning back whatever
            // its heading, so a bent road is not taken for a way onward.
            if (j == i || (a.fromNode >= 0 && b.toNode == a.fromNode) ||
                std::abs(change) > kTurnBackBeyond)
                back.push_back(j);
            else if (std::abs(change) < kStraightWithin)
                straight.push_back(j);
            else
                (change < 0.0f ? left : right).push_back(j);
        }
        // Straight on: per road ahead, the lane that lines up with this one.
        std::unordered_map<int, int> bestAhead;
        for (int j : straight) {
            const float offset =
                std::abs(glm::dot(Flat(lanes_[size_t(j)].start - a.end), RightOf(a.direction)));
            // One winner is kept for each node ahead: of lanes 0.1 m and 3.6 m to the side, the
            // first stays. On equal offsets the earlier lane wins.
            auto [it, fresh] = bestAhead.try_emplace(lanes_[size_t(j)].toNode, j);
            if (!fresh) {
                const float best = std::abs(
                    glm::dot(Flat(lanes_[size_t(it->second)].start - a.end), RightOf(a.direction)));
                if (offset < best)
                    it->second = j;
            }
        }
        for (int j : straight)
            if (bestAhead[lanes_[size_t(j)].toNode] == j)
                a.straight.push_back(j);
        if (leftmost[size_t(i)])
            for (int j : left)
                if (leftmost[size_t(j)])
                    a.left.push_back(j);
        if (rightmost[size_t(i)])
            for (int j : right)
                if (rightmost[size_t(j)])
                    a.right.push_back(j);
        // A lane in the middle of a junction with no lane ahead still has to go somewhere.
        if (!a.HasContinuation()) {
            a.left = left;
            a.right = right;
        }
        // The last resort, filed under left as there is no list for turning back. The lane itself
        // is left out, so a lane can still end up with no continuation.
        if (!a.HasContinuation())
            for (int j : back)
                if (j != i && leftmost[size_t(j)])
                    a.left.push_back(j);
    }
}

bool TrafficCrossing::Contains(Vec3 point) const {
    const Vec3 d = Flat(point - centre);
    return std::abs(glm::dot(d, along)) <= halfLength &&
           std::abs(glm::dot(d, RightOf(along))) <= halfWidth;
}

int TrafficNetwork::AddCrossing(const TrafficCrossing& crossing) {
    TrafficCrossing c = crossing;
    // Contains and StopLine measure along this axis, so it has to be flat and unit length before
    // the lanes are tested.
    c.along = Flat(c.along);
    c.along = glm::length(c.along) > 1e-6f ? glm::normalize(c.along) : math::kForward;
    const int index = int(crossings_.size());
    crossings_.push_back(c);
    for (TrafficLane& lane : lanes_) {
        // Probes 1 m in from each end, or a quarter of the length on lanes under 4 m, so a 2 m
        // lane is probed at 0.5 m and 1.5 m. A later crossing on the same end replaces the earlier
        // one.
        const float inside = std::min(1.0f, lane.length * 0.25f);
        if (c.Contains(lane.PointAt(inside)))
            lane.startCrossing = index;
        if (c.Contains(lane.PointAt(lane.length - inside)))
            lane.endCrossing = index;
    }
    return index;
}

float TrafficNetwork::HeadingChange(int a, int b) const {
    return HeadingChangeOf(lane(a).direction, lane(b).direction);
}

float TrafficNetwork::StopLine(int index) const {
    const TrafficLane& l = lane(index);
    if (l.endCrossing < 0)
        return l.length;
    const TrafficCrossing& c = crossings_[size_t(l.endCrossing)];
    // The crossing's near edge, measured along the lane however the band lies across it.
    const float centre = glm::dot(c.centre - l.start, l.direction);
    // Half the band's extent along the lane. With the default sizes and the centre at 45 m, a band
    // in line with a level lane reaches 1.5 m and the stop is at 43.5; turned by 90 degrees it
    // reaches 5 m and the stop is at 40.
    const float reach = std::abs(glm::dot(c.along, Flat(l.direction))) * c.halfLength +
                        std::abs(glm::dot(RightOf(c.along), Flat(l.direction))) * c.halfWidth;
    return std::clamp(centre - reach, 0.0f, l.length);
}

TrafficLanePoint TrafficNetwork::Project(int index, Vec3 position) const {
    const TrafficLane& l = lane(index);
    TrafficLanePoint p;
    p.lane = index;
    // Clamping measures a point past an end to that end: 3 m beyond a 10 m lane gives distance 10
    // and offset 3.
    p.distance = std::clamp(glm::dot(position - l.start, l.direction), 0.0f, l.length);
    p.point = l.PointAt(p.distance);
    p.offset = glm::length(position - p.point);
    return p;
}

TrafficLanePoint TrafficNetwork::Nearest(Vec3 position) const {
    TrafficLanePoint best;
    best.offset = math::kInfinity;
    for (int i = 0; i < laneCount(); ++i) {
        const TrafficLanePoint p = Project(i, position);
        if (p.offset < best.offset)
            best = p;
    }
    return best;
}

TrafficLanePoint TrafficNetwork::NearestAligned(Vec3 position, Vec3 heading) const {
    TrafficLanePoint best;
    best.offset = math::kInfinity;
    for (int i = 0; i < laneCount(); ++i) {
        // Lanes at right angles are skipped as well. A heading with no flat part matches no lane,
        // and the plain nearest is returned.
        if (glm::dot(Flat(lane(i).direction), Flat(heading)) <= 0.0f)
            continue;
        const TrafficLanePoint p = Project(i, position);
        if (p.offset < best.offset)
            best = p;
    }
    // A lane the right way round that is much farther than the nearest one is not "here".
    const TrafficLanePoint nearest = Nearest(position);
    // With the nearest lane 1 m away, an aligned one at 9 m is taken and one at 12 m is not.
    return best.lane >= 0 && best.offset <= nearest.offset + kAlignedReach ? best : nearest;
}

}  // namespace kit

/*
 * Holds a road network as nodes joined by two-way edges and finds the shortest way along it
 * between two world points. AddNode hands out the indices that AddEdge takes, so nodes come first.
 * FindRoute snaps both points to their nearest roads with Nearest, runs Dijkstra over the nodes
 * and writes the line of points. Its working arrays are members reused between calls, so two
 * searches on one graph must not overlap.
 */
#include "kit/minimap/RoadGraph.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace kit {

using engine::Vec3;

namespace {

constexpr float kUnreached = std::numeric_limits<float>::infinity();

float FlatDistanceSquared(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

int RoadGraph::AddNode(Vec3 position) {
    nodes_.push_back(position);
    adjacent_.emplace_back();
    return static_cast<int>(nodes_.size()) - 1;
}

// Unknown indices and loops onto the same node are dropped silently. The edge is listed at both
// ends, which makes it usable both ways.
void RoadGraph::AddEdge(int from, int to) {
    const int count = static_cast<int>(nodes_.size());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return;
    const int index = static_cast<int>(edges_.size());
    edges_.push_back({from, to, glm::distance(nodes_[size_t(from)], nodes_[size_t(to)])});
    adjacent_[size_t(from)].push_back(index);
    adjacent_[size_t(to)].push_back(index);
}

RoadGraph::RoadPoint RoadGraph::Nearest(Vec3 point) const {
    RoadPoint best;
    float bestDistance = kUnreached;
    for (size_t i = 0; i < edges_.size(); ++i) {
        const Vec3 a = nodes_[size_t(edges_[i].a)], b = nodes_[size_t(edges_[i].b)];
        const engine::Vec2 ab(b.x - a.x, b.z - a.z), ap(point.x - a.x, point.z - a.z);
        const float span = glm::dot(ab, ab);
        // The nearest place is judged in the ground plane, with height following the road. For a
        // road from (0, 0, 0) to (10, 2, 0) and the point (5, 0, 3), t is 50 / 100, the place is
        // (5, 1, 0) and the squared distance 9. A road with no flat length uses its first end.
        const float t = span > 0.0f ? std::clamp(glm::dot(ap, ab) / span, 0.0f, 1.0f) : 0.0f;
        const Vec3 on = a + (b - a) * t;
        const float d = FlatDistanceSquared(on, point);
        if (d < bestDistance) {
            bestDistance = d;
            best = {static_cast<int>(i), t, on};
        }
    }
    return best;
}

bool RoadGraph::FindRoute(Vec3 from, Vec3 to, std::vector<Vec3>& out) const {
    out.clear();
    const RoadPoint start = Nearest(from);
    const RoadPoint end = Nearest(to);
    if (start.edge < 0 || end.edge < 0)
        return false;
    auto finish = [&] {
        out.push_back(end.position);
        // The target itself is added only when it lies more than about a millimetre from the
        // road's point, which avoids a zero-length last piece.
        if (FlatDistanceSquared(end.position, to) > 1e-6f)
            out.push_back(to);
        return true;
    };
    out.push_back(start.position);
    const Edge& first = edges_[size_t(start.edge)];
    const Edge& last = edges_[size_t(end.edge)];
    if (start.edge == end.edge)
        return finish();  // straight along the one road

    // Dijkstra from both ends of the start's road, each at its distance from the start.
    distance_.assign(nodes_.size(), kUnreached);
    previous_.assign(nodes_.size(), -1);
    heap_.clear();
    // A node is expanded once, so an edge is pushed at most twice, plus the two starting ends; the
    // heap doesn't grow during the search.
    heap_.reserve(edges_.size() * 2 + 4);
    auto reach = [&](int node, float d, int from) {
        if (d >= distance_[size_t(node)])
            return;
        distance_[size_t(node)] = d;
        previous_[size_t(node)] = from;
        heap_.emplace_back(d, node);
        std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
    };
    reach(first.a, first.length * start.along, -1);
    reach(first.b, first.length * (1.0f - start.along), -1);
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
        const auto [d, node] = heap_.back();
        heap_.pop_back();
        // A shorter way to this node was found after this entry was pushed, so the entry is stale.
        if (d > distance_[size_t(node)])
            continue;
        for (const int e : adjacent_[size_t(node)]) {
            const Edge& edge = edges_[size_t(e)];
            reach(edge.a == node ? edge.b : edge.a, d + edge.length, node);
        }
    }
    // Into the end's road by the nearer of its two ends.
    const float viaA = distance_[size_t(last.a)] + last.length * end.along;
    // With distances 30 and 50 to the two ends, a 40 metre road and the target a quarter along,
    // the ways cost 40 and 80, so the route enters at the first end.
    const float viaB = distance_[size_t(last.b)] + last.length * (1.0f - end.along);
    if (!(std::min(viaA, viaB) < kUnreached)) {
        // The start point was already written, so it is removed to leave a failed search with an
        // empty route.
        out.clear();
        return false;
    }
    backwards_.clear();
    // The links lead from the end back to the start, where -1 stops the walk, so the nodes are
    // gathered and then copied in reverse.
    for (int node = viaA <= viaB ? last.a : last.b; node >= 0; node = previous_[size_t(node)])
        backwards_.push_back(node);
    for (auto it = backwards_.rbegin(); it != backwards_.rend(); ++it)
        out.push_back(nodes_[size_t(*it)]);
    return finish();
}

}  // namespace kit

/*
 * Gathers debug lines by running registered sources on request. Collect empties the line list,
 * drops sources whose owner is gone, then calls each remaining one, which draws back through
 * AddLine and the wire shapes built on it. The returned reference points at that same list, so the
 * next Collect overwrites it.
 */
#include "engine/graphics/DebugDraw.h"

#include <array>

namespace engine {

DebugDraw::SourceId DebugDraw::AddSource(Source source, const Object* owner) {
    const SourceId id = nextId_++;
    sources_.push_back(Entry{id, std::move(source), owner ? owner->handle() : Handle{}});
    return id;
}

void DebugDraw::RemoveSource(SourceId id) {
    std::erase_if(sources_, [id](const Entry& e) { return e.id == id; });
}

void DebugDraw::AddLine(Vec3 from, Vec3 to, Color color) {
    lines_.push_back(Line{from, to, color});
}

void DebugDraw::AddWireBox(Vec3 centre, Quat rotation, Vec3 size, Color color) {
    const Vec3 h = size * 0.5f;
    std::array<Vec3, 8> corners;
    // Bits 0, 1 and 2 of i pick the sign of x, y and z: corner 5 (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        corners[size_t(i)] = centre + rotation * local;
    }
    // Corners differing in one bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit))
                AddLine(corners[size_t(i)], corners[size_t(i | bit)], color);
}

void DebugDraw::AddWireSphere(Vec3 centre, float radius, Color color) {
    constexpr int kSegments = 24;
    const Vec3 axes[3][2] = {
        {math::kRight, math::kUp}, {math::kUp, math::kForward}, {math::kForward, math::kRight}};
    for (const auto& plane : axes) {
        Vec3 previous = centre + plane[0] * radius;
        for (int s = 1; s <= kSegments; ++s) {
            // Step 6 of 24 gives a quarter turn, which lands on plane[1]; step 24 comes back to
            // the start and closes the circle.
            const float a = 2.0f * math::kPi * float(s) / float(kSegments);
            const Vec3 next = centre + (plane[0] * std::cos(a) + plane[1] * std::sin(a)) * radius;
            AddLine(previous, next, color);
            previous = next;
        }
    }
}

const std::vector<DebugDraw::Line>& DebugDraw::Collect() {
    lines_.clear();
    std::erase_if(sources_, [](const Entry& e) { return e.owner && !ObjectDB::Resolve(e.owner); });
    // Sources may add or remove sources while they run, which would invalidate a loop over
    // sources_ itself.
    const std::vector<Entry> snapshot = sources_;
    for (const Entry& e : snapshot)
        e.source(*this);
    return lines_;
}

}  // namespace engine

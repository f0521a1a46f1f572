/*
 * Evaluates a timeline's tracks at a given moment and keeps the named timelines. The queries are
 * const and store no playback state, so a caller may jump to any moment and ask in any order.
 * CameraAt and the time-scale blend lean on rules that Problem checks, such as camera keys in
 * rising time order, but they do not call it, so an asset built in code has to be checked before
 * it plays. TimelineLibrary shares ownership of its assets and searches them by name, one after
 * another.
 */
#include "engine/timeline/Timeline.h"

#include <spdlog/fmt/fmt.h>
#include <algorithm>

namespace engine {

namespace {

// Catmull-Rom through p1..p2 with the neighbours p0 and p3, at u in 0..1.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
    // At u = 0 this leaves p1 and at u = 1 it sums to p2, so neighbouring segments meet at their
    // shared key. For the values 0, 0, 10, 20 at u = 0.5 it gives 4.375.
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

// Rises over the first `ramp` seconds of a span and falls over its last.
float Ramped(float t, float start, float end, float ramp) {
    // Half the span is the longest ramp that fits twice: a 0.6 s span cuts 0.4 to 0.3 and touches
    // 1 only at its middle. An empty span ends with ramp 0 and returns before the division.
    ramp = std::min(ramp, (end - start) * 0.5f);
    if (ramp <= 0.0f)
        return 1.0f;
    return std::clamp(std::min(t - start, end - t) / ramp, 0.0f, 1.0f);
}

constexpr float kCaptionRamp = 0.4f;

}  // namespace

TimelinePose TimelineAsset::CameraAt(float t) const {
    TimelinePose pose;
    if (camera.empty())
        return pose;
    // The rotation is built from the blended position and look-at point, so the camera keeps
    // facing the moving point between keys.
    auto poseOf = [](Vec3 position, Vec3 lookAt, float fov) {
        TimelinePose p;
        p.position = position;
        p.rotation = math::LookRotation(lookAt - position);
        p.fieldOfView = fov;
        return p;
    };
    // A single key answers for every t here, so the segment search below can count on two keys.
    if (t <= camera.front().time || camera.size() == 1)
        return poseOf(camera.front().position, camera.front().lookAt, camera.front().fieldOfView);
    if (t >= camera.back().time)
        return poseOf(camera.back().position, camera.back().lookAt, camera.back().fieldOfView);
    // The segment i..i+1 that holds t.
    size_t i = 0;
    // The bound keeps i + 1 a valid key. With keys at 0, 2 and 5, t = 2 already belongs to the
    // segment 2..5.
    while (i + 2 < camera.size() && camera[i + 1].time <= t)
        ++i;
    const TimelineCameraKey& a = camera[i];
    const TimelineCameraKey& b = camera[i + 1];
    // The first and last segments lack an outer neighbour, so their own end key stands in for it.
    const TimelineCameraKey& before = i > 0 ? camera[i - 1] : a;
    const TimelineCameraKey& after = i + 2 < camera.size() ? camera[i + 2] : b;
    const float span = b.time - a.time;
    const float u = span > 0.0f ? std::clamp((t - a.time) / span, 0.0f, 1.0f) : 1.0f;
    const Vec3 position = CatmullRom(before.position, a.position, b.position, after.position, u);
    const Vec3 lookAt = CatmullRom(before.lookAt, a.lookAt, b.lookAt, after.lookAt, u);
    float fov = 0.0f;
    // A 0 stands for the camera's own angle, which is not known here and so cannot be blended. A
    // segment with a 0 at either end holds its first key's value: 60 to 0 stays at 60 until the
    // second key.
    if (a.fieldOfView > 0.0f && b.fieldOfView > 0.0f)
        fov = math::Lerp(a.fieldOfView, b.fieldOfView, u);
    else
        fov = a.fieldOfView;
    return poseOf(position, lookAt, fov);
}

Color TimelineAsset::FadeAt(float t) const {
    const TimelineFadeClip* current = nullptr;
    // The clips need not be sorted, and of two with the same start the later in the list wins. The
    // end is not tested, so a finished clip still counts.
    for (const TimelineFadeClip& clip : fades)
        if (clip.start <= t && (!current || clip.start >= current->start))
            current = &clip;
    if (!current)
        return Color(0.0f, 0.0f, 0.0f, 0.0f);
    const float span = current->end - current->start;
    const float u = span > 0.0f ? std::clamp((t - current->start) / span, 0.0f, 1.0f) : 1.0f;
    Color color = current->fader.color;
    // The opacity replaces the alpha of the clip's colour. From 0 to 1 over 2..4 s gives 0.5 at 3
    // s and 1 from 4 s on.
    color.a = math::Lerp(current->from, current->to, u);
    return color;
}

const TimelineTextClip* TimelineAsset::TextAt(float t, float* alpha) const {
    for (const TimelineTextClip& clip : texts) {
        // The end is exclusive, so of two captions that touch, the second shows at the shared
        // moment. Where captions overlap, the first in the list wins.
        if (t >= clip.start && t < clip.end) {
            if (alpha)
                *alpha = Ramped(t, clip.start, clip.end, kCaptionRamp);
            return &clip;
        }
    }
    if (alpha)
        *alpha = 0.0f;
    return nullptr;
}

float TimelineDilationClip::WeightAt(float t) const {
    if (t < start || t >= end)
        return 0.0f;
    // The smaller of the two ramps counts. A clip over 0..4 with easeIn 1 and easeOut 2 weighs 0.5
    // both at 0.5 s and at 3 s.
    float weight = 1.0f;
    if (easeIn > 0.0f)
        weight = std::min(weight, (t - start) / easeIn);
    if (easeOut > 0.0f)
        weight = std::min(weight, (end - t) / easeOut);
    return std::clamp(weight, 0.0f, 1.0f);
}

float TimelineAsset::TimeScaleAt(float t) const {
    float weights = 0.0f, scaled = 0.0f;
    for (const TimelineDilationClip& clip : dilations) {
        const float w = clip.WeightAt(t);
        weights += w;
        scaled += w * clip.dilation.timeScale;
    }
    // Two full clips at 0.5 and 0.25 give 0.75 / 2 = 0.375. A single clip of scale 0.2 at half
    // weight gives 0.1 + 0.5 = 0.6.
    if (weights > 1.0f)
        return scaled / weights;
    return scaled + (1.0f - weights) * 1.0f;
}

bool TimelineAsset::ActiveAt(std::string_view binding, float t, bool outside) const {
    for (const TimelineActivationClip& clip : activations)
        if (clip.binding == binding && t >= clip.start && t < clip.end)
            return clip.active;
    return outside;
}

std::string TimelineAsset::Problem() const {
    // Written as a negation so that NaN is refused as well.
    if (!(duration > 0.0f))
        return fmt::format("timeline \"{}\": its duration must be above 0", name);
    if (camera.empty())
        return fmt::format("timeline \"{}\": it has no camera keys", name);
    for (size_t i = 0; i < camera.size(); ++i) {
        if (camera[i].time < 0.0f || camera[i].time > duration)
            return fmt::format("timeline \"{}\": camera key {} lies outside 0..{} s", name, i,
                               duration);
        // Equal times are refused too, so a segment in CameraAt has a length to divide by.
        if (i > 0 && camera[i].time <= camera[i - 1].time)
            return fmt::format("timeline \"{}\": camera key {} is not after key {}", name, i,
                               i - 1);
    }
    auto spanProblem = [&](const char* what, size_t i, float start, float end) -> std::string {
        if (start < 0.0f || end > duration || end <= start)
            return fmt::format("timeline \"{}\": {} {} must run forwards within 0..{} s", name,
                               what, i, duration);
        return {};
    };
    for (size_t i = 0; i < activations.size(); ++i)
        if (std::string p = spanProblem("activation", i, activations[i].start, activations[i].end);
            !p.empty())
            return p;
    for (size_t i = 0; i < fades.size(); ++i)
        if (std::string p = spanProblem("fade", i, fades[i].start, fades[i].end); !p.empty())
            return p;
    for (size_t i = 0; i < texts.size(); ++i)
        if (std::string p = spanProblem("text", i, texts[i].start, texts[i].end); !p.empty())
            return p;
    for (size_t i = 0; i < dilations.size(); ++i) {
        const TimelineDilationClip& d = dilations[i];
        if (std::string p = spanProblem("time dilation", i, d.start, d.end); !p.empty())
            return p;
        // A stopped clock would hold the cut-scene that runs on it for good.
        if (!(d.dilation.timeScale > 0.0f))
            return fmt::format("timeline \"{}\": time dilation {} must keep the clock going", name,
                               i);
        if (d.easeIn < 0.0f || d.easeOut < 0.0f || d.easeIn + d.easeOut > d.end - d.start)
            return fmt::format("timeline \"{}\": time dilation {} eases longer than it lasts", name,
                               i);
    }
    return {};
}

void TimelineLibrary::Add(std::shared_ptr<const TimelineAsset> asset) {
    // Null never enters the list, which lets the loops here and in Find read each name unchecked.
    if (!asset)
        return;
    for (auto& existing : assets_) {
        if (existing->name == asset->name) {
            // The replacement takes the old one's place in the list; whoever still shares the old
            // asset keeps it alive.
            existing = std::move(asset);
            return;
        }
    }
    assets_.push_back(std::move(asset));
}

std::shared_ptr<const TimelineAsset> TimelineLibrary::Find(std::string_view name) const {
    for (const auto& asset : assets_)
        if (asset->name == name)
            return asset;
    return nullptr;
}

}  // namespace engine

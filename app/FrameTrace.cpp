/*
 * Reduces the simulation's state to one 64-bit number per frame and writes it as a line of text.
 * Record and Hash both go through Walk, which feeds scenes, their objects and then the state
 * digest into a Fingerprint; Record also passes a string to be filled when the frame is the one
 * asked for in detail. The listing is not fed to the hash, so a frame hashes the same with or
 * without it. The order of feeding is part of the result, so traces made before and after a change
 * to it cannot be compared.
 */
#include "app/FrameTrace.h"

#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>

namespace citydrive {
namespace {

// FNV-1a over the bytes fed, with a listing beside it when asked.
class Fingerprint {
  public:
    explicit Fingerprint(std::string* listing) : listing_(listing) {}

    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 0x100000001b3ull;
        }
    }
    // The length goes in first so that neighbouring texts cannot run together: "ab" then "c" and
    // "a" then "bc" would otherwise feed the same bytes.
    void Text(const std::string& s) {
        const uint64_t n = s.size();
        Bytes(&n, sizeof n);
        Bytes(s.data(), s.size());
    }
    void Float(double v) {
        if (std::isnan(v))
            v = std::numeric_limits<double>::quiet_NaN();
        // Bits tell 0.0 from -0.0, which compare equal as numbers. The floats passed in by Object
        // widen to double exactly, so no difference is lost.
        const uint64_t bits = std::bit_cast<uint64_t>(v);
        Bytes(&bits, sizeof bits);
    }
    void Object(const engine::GameObject& go, const std::string& path) {
        Text(go.name());
        const bool active = go.activeSelf();
        Bytes(&active, sizeof active);
        const engine::Vec3 p = go.transform().position();
        const engine::Quat q = go.transform().rotation();
        const engine::Vec3 k = go.transform().localScale();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, k.x, k.y, k.z})
            Float(f);
        if (listing_)
            *listing_ +=
                fmt::format("  {} {} {:a} {:a} {:a} {:a} {:a} {:a} {:a} {:a} {:a} {:a}\n", path,
                            active ? 1 : 0, p.x, p.y, p.z, q.x, q.y, q.z, q.w, k.x, k.y, k.z);
        // Paths are made of names alone, so siblings with one name share a path in the listing and
        // are told apart by their order.
        for (engine::Transform* child : go.transform().children()) {
            const engine::GameObject& c = child->gameObject();
            Object(c, path + "/" + c.name());
        }
    }
    uint64_t hash() const { return hash_; }

  private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
    std::string* listing_;
};

// A value exactly as it is: floats in hexadecimal.
template <typename Variant>
std::string Shown(const Variant& value) {
    // Hexadecimal loses no digits: 0.5 is shown as 0x1p-1, and two values that differ in the last
    // bit look different.
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_floating_point_v<T>)
                return fmt::format("{:a}", v);
            else
                return fmt::format("{}", v);
        },
        value);
}

uint64_t Walk(engine::Engine& engine, std::string* listing) {
    Fingerprint f(listing);
    for (engine::Scene* scene : engine.loadedScenes()) {
        f.Text(scene->name());
        for (engine::GameObject* root : scene->GetRootGameObjects())
            f.Object(*root, scene->name() + ":" + root->name());
    }
    // The state values and saved keys as the recordings check them.
    const uint32_t states = StateDigest(engine);
    f.Bytes(&states, sizeof states);
    if (listing) {
        for (const auto& [name, value] : engine.states().Snapshot())
            *listing += fmt::format("  state {} {}\n", name, Shown(value));
        for (const auto& [key, value] : engine.prefs().Entries())
            *listing += fmt::format("  pref {} {}\n", key, Shown(value));
    }
    return f.hash();
}

}  // namespace

FrameTrace::FrameTrace(const std::filesystem::path& file, std::optional<int64_t> detailFrame)
    : out_(file), detailFrame_(detailFrame) {}

uint64_t FrameTrace::Hash(engine::Engine& engine) {
    return Walk(engine, nullptr);
}

void FrameTrace::Record(engine::Engine& engine) {
    const int64_t frame = engine.time().frameCount;
    // With no detail frame given, the empty optional makes this false and the listing stays empty.
    const bool detail = detailFrame_ && frame == *detailFrame_;
    std::string listing;
    const uint64_t hash = Walk(engine, detail ? &listing : nullptr);
    out_ << fmt::format("frame {} time {:a} hash {:016x}\n", frame, engine.time().time, hash)
         << listing;
}

}  // namespace citydrive

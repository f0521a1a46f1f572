#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

namespace engine {
class Engine;
}

namespace citydrive {

// A fingerprint of the simulation after every frame, so two runs of the same seed and script
// (on two processors, with two compilers) can be compared frame by frame and the first frame
// where they part found at once. Each line is "frame F time T hash H"; for the frame asked in
// detail every object, state value and saved key follows on a line of its own, exact (hexadecimal
// floats), so a diff of two such files names the objects that moved differently.
class FrameTrace {
  public:
    // Writes to `file`, listing every object at frame `detailFrame` when one is given.
    FrameTrace(const std::filesystem::path& file, std::optional<int64_t> detailFrame);
    bool ok() const { return bool(out_); }
    // Records the state as the frame just played left it.
    void Record(engine::Engine& engine);
    // The fingerprint alone: objects in scene and hierarchy order with their names, active
    // flags, world poses and scales, then the state values and saved keys (the recordings'
    // digest). Poses count by their bits, with every NaN as one value (processors differ in
    // the NaN they make).
    static uint64_t Hash(engine::Engine& engine);

  private:
    std::ofstream out_;
    std::optional<int64_t> detailFrame_;
};

}  // namespace citydrive

#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Sound data: interleaved PCM floats (-1..1). Clips never change once made, so sources,
// the mixer and the audio device thread share them freely.
class AudioClip {
  public:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
    // A clip whose samples are made on first use (by any thread, once).
    AudioClip(std::string name, int channels, int frequency,
              std::function<std::vector<float>()> make);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    size_t frames() const { return samples().size() / static_cast<size_t>(channels_); }
    float length() const { return static_cast<float>(frames()) / static_cast<float>(frequency_); }
    const std::vector<float>& samples() const {
        std::call_once(made_, [this] { Make(); });
        return samples_;
    }
    float Sample(size_t frame, int channel) const {
        return samples()[frame * static_cast<size_t>(channels_) + static_cast<size_t>(channel)];
    }

  private:
    void Make() const;

    std::string name_;
    int channels_;
    int frequency_;
    mutable std::once_flag made_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::vector<float> samples_;
};

using ClipRef = std::shared_ptr<const AudioClip>;

// A clip from samples; channels and frequency below 1 are taken as 1 and 44100, and a
// trailing partial frame is dropped.
ClipRef MakeClip(std::string name, int channels, int frequency, std::vector<float> samples);
// A clip made by `make` when it is first played or measured.
ClipRef MakeLazyClip(std::string name, int channels, int frequency,
                     std::function<std::vector<float>()> make);

}  // namespace engine

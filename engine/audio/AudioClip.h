#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Sound data: interleaved PCM floats (-1..1). Clips never change once made, so sources,
// the mixer and the audio device thread share them freely.
class AudioClip {
  public:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
    float length() const { return static_cast<float>(frames()) / static_cast<float>(frequency_); }
    const std::vector<float>& samples() const { return samples_; }
    float Sample(size_t frame, int channel) const {
        return samples_[frame * static_cast<size_t>(channels_) + static_cast<size_t>(channel)];
    }

  private:
    std::string name_;
    int channels_;
    int frequency_;
    std::vector<float> samples_;
};

using ClipRef = std::shared_ptr<const AudioClip>;

// A clip from samples; channels and frequency below 1 are taken as 1 and 44100, and a
// trailing partial frame is dropped.
ClipRef MakeClip(std::string name, int channels, int frequency, std::vector<float> samples);

}  // namespace engine

/*
 * Builds clips from ready samples or from a function run on first use. In both cases samples()
 * calls Make through call_once, so the cut to whole frames happens there and not in the
 * constructors.
 */
#include "engine/audio/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(channels < 1 ? 1 : channels),
      frequency_(frequency < 1 ? 44100 : frequency),
      samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int channels, int frequency,
                     std::function<std::vector<float>()> make)
    : name_(std::move(name)),
      channels_(channels < 1 ? 1 : channels),
      frequency_(frequency < 1 ? 44100 : frequency),
      make_(std::move(make)) {}

void AudioClip::Make() const {
    if (make_) {
        samples_ = make_();
        // Cleared only after the call returns: if it throws, call_once lets the next caller try
        // again with make_ still set.
        make_ = nullptr;
    }
    // With 7 samples in 2 channels, 7 % 2 = 1, so 6 remain.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

ClipRef MakeClip(std::string name, int channels, int frequency, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), channels, frequency,
                                             std::move(samples));
}

ClipRef MakeLazyClip(std::string name, int channels, int frequency,
                     std::function<std::vector<float>()> make) {
    return std::make_shared<const AudioClip>(std::move(name), channels, frequency, std::move(make));
}

}  // namespace engine

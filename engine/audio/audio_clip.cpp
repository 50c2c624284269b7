#include "engine/audio/audio_clip.h"

#include <utility>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, bool loopable)
    : name_(std::move(name)), data_(std::move(samples)), loopable_(loopable) {}

std::shared_ptr<const AudioClip> AudioClip::Make(std::string name, std::vector<float> samples, bool loopable) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), loopable);
}

float AudioClip::length() const {
    return static_cast<float>(static_cast<double>(data_.size()) / kFrequency);
}

}  // namespace engine

#include "engine/audio/audio_clip.h"

#include <utility>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, bool loopable)
    : name_(std::move(name)), count_(samples.size()), loopable_(loopable), data_(std::move(samples)) {}

std::shared_ptr<const AudioClip> AudioClip::Make(std::string name, std::vector<float> samples, bool loopable) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), loopable);
}

std::shared_ptr<const AudioClip> AudioClip::MakeLater(std::string name, std::size_t samples, std::function<std::vector<float>()> render,
                                                      bool loopable) {
    auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<float>{}, loopable);
    clip->count_ = samples;
    clip->later_ = static_cast<bool>(render);
    clip->render_ = std::move(render);
    if (!clip->later_) clip->data_.assign(samples, 0.0f);
    return clip;
}

void AudioClip::Render() const {
    // Once, also when the game's thread and the mixer's ask at the same moment.
    std::call_once(rendered_, [this] {
        data_ = render_();
        data_.resize(count_, 0.0f);
        render_ = nullptr;
    });
}

float AudioClip::length() const {
    return static_cast<float>(static_cast<double>(count_) / kFrequency);
}

}  // namespace engine

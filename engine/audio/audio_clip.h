#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound held in memory: mono 32-bit float samples at the mixer's rate. Clips are made in code
// and shared read-only between sources and the mixer thread, so they are handed around as
// shared pointers to const.
class AudioClip {
public:
    static constexpr int kFrequency = 44100;

    AudioClip(std::string name, std::vector<float> samples, bool loopable = false);

    static std::shared_ptr<const AudioClip> Make(std::string name, std::vector<float> samples, bool loopable = false);

    const std::string& name() const { return name_; }
    // Samples per second (always kFrequency).
    int frequency() const { return kFrequency; }
    int channels() const { return 1; }
    // Sample count.
    std::size_t samples() const { return data_.size(); }
    // Seconds.
    float length() const;
    // Made to repeat without a seam (the engine hum); sources still choose whether to loop.
    bool loopable() const { return loopable_; }
    const std::vector<float>& data() const { return data_; }

private:
    std::string name_;
    std::vector<float> data_;
    bool loopable_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine

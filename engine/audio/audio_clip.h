#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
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
    // A clip of `samples` samples that render makes the first time they are needed (mixed or
    // read), not now: a game without sound output never makes them. What render returns is
    // cut or padded with silence to that count.
    static std::shared_ptr<const AudioClip> MakeLater(std::string name, std::size_t samples, std::function<std::vector<float>()> render,
                                                      bool loopable = false);

    const std::string& name() const { return name_; }
    // Samples per second (always kFrequency).
    int frequency() const { return kFrequency; }
    int channels() const { return 1; }
    // Sample count.
    std::size_t samples() const { return count_; }
    // Seconds.
    float length() const;
    // Made to repeat without a seam (the engine hum); sources still choose whether to loop.
    bool loopable() const { return loopable_; }
    // The samples, made first when they are still to be made (on whichever thread asks).
    const std::vector<float>& data() const {
        if (later_) Render();
        return data_;
    }
    // Makes the samples now when they are still to be made: a sound about to be heard is made
    // on the game's thread, not on the mixer's.
    void Prepare() const { data(); }

private:
    void Render() const;

    std::string name_;
    std::size_t count_;
    bool loopable_;
    // Set for a clip made later; data_ stays empty until it has run.
    bool later_ = false;
    mutable std::once_flag rendered_;
    mutable std::function<std::vector<float>()> render_;
    mutable std::vector<float> data_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine

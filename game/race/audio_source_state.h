#pragma once

#include <string>

#include "engine/core/component.h"

// What an audio source is doing, as the race code drives it: which clip it holds and whether
// it plays, is paused or stands still. The audio module reads this state and makes the sound;
// the race logic and its tests only need the state.
class AudioSourceState : public engine::Component {
public:
    // Name of the clip the source plays.
    std::string clip;
    // Starts again from the beginning when the clip ends.
    bool loop = false;
    // How often Play was called; lets callers tell a fresh start from a sound left running.
    int playCount = 0;

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }

    // Starts the clip from its beginning.
    void Play() {
        playing_ = true;
        paused_ = false;
        ++playCount;
    }
    void Stop() {
        playing_ = false;
        paused_ = false;
    }
    // Holds a playing clip where it stands; UnPause carries on from there.
    void Pause() {
        if (playing_) paused_ = true;
    }
    void UnPause() { paused_ = false; }

private:
    bool playing_ = false;
    bool paused_ = false;
};

#pragma once

namespace engine {

// The ear of the running engine: one global pause and volume over every source.
class AudioListener {
public:
    // While paused, sources hold their position and are silent (except those with
    // ignoreListenerPause); isPlaying() stays true.
    static bool pause();
    static void SetPause(bool paused);
    // Master volume over all sources, kept within [0, 1].
    static float volume();
    static void SetVolume(float volume);
};

}  // namespace engine

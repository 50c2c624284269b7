#pragma once

#include "engine/core/component.h"

// Plays the sound source on its own object; buttons bind their click to PlayAudioUI.
class AudioPlayButton : public engine::Component {
public:
    void PlayAudioUI();
};

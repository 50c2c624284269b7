#include "game/shell/audio_play_button.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

using namespace engine;

void AudioPlayButton::PlayAudioUI() {
    if (auto* source = GetComponent<AudioSource>()) source->Play();
}

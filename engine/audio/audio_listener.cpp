#include "engine/audio/audio_listener.h"

#include <algorithm>

#include "engine/audio/audio_system.h"

namespace engine {

bool AudioListener::pause() { return AudioSystem::Current().listenerPause; }

void AudioListener::SetPause(bool paused) { AudioSystem::Current().listenerPause = paused; }

float AudioListener::volume() { return AudioSystem::Current().listenerVolume; }

void AudioListener::SetVolume(float volume) { AudioSystem::Current().listenerVolume = std::clamp(volume, 0.0f, 1.0f); }

}  // namespace engine

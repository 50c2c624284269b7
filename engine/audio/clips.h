#pragma once

#include "engine/audio/audio_clip.h"

namespace engine::Synth {

// The game's sounds, made from sine partials and envelopes: the same samples on every call,
// no files. Every clip stays inside [-1, 1] and fades in and out, except the hum,
// which is a whole number of cycles long so it loops without a seam.

// A low engine hum with harmonics and a slow throb, about `seconds` long (rounded to whole
// samples). Throws std::invalid_argument unless seconds is positive and finite.
AudioClipPtr EngineHum(float seconds = 1.0f);
// A rising major arpeggio: the player's car finished first.
AudioClipPtr FinishWin();
// A falling minor phrase: the opponent finished first.
AudioClipPtr FinishLose();
// A short, dry button click.
AudioClipPtr Click();
// A bright rising chirp for a picked-up speed stack.
AudioClipPtr Collect();
// A soft two-note tick, one second long, that starts and ends in silence: looped while a
// piece is in hand in a room, a quiet clock for the turn.
AudioClipPtr Placing();

}  // namespace engine::Synth

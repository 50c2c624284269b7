#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/clips.h"

namespace {

// One 1024-frame device block with n looping voices at odd pitches (the interpolating path),
// as two racing cars plus clicks and jingles would give.
void MixBlock(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const engine::AudioClipPtr hum = engine::Synth::EngineHum(1.0f);
    std::vector<engine::VoiceState> set;
    for (int i = 0; i < voices; ++i) {
        engine::VoiceState v;
        v.id = static_cast<std::uint32_t>(i + 1);
        v.generation = 1;
        v.clip = hum;
        v.gain = 0.2f;
        v.pitch = 0.9f + 0.05f * static_cast<float>(i);
        v.loop = true;
        set.push_back(v);
    }
    engine::AudioMixer mixer;
    mixer.Submit(set);
    std::vector<float> out(1024 * engine::AudioMixer::kChannels);
    for (auto _ : state) {
        mixer.Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(MixBlock)->Arg(1)->Arg(4)->Arg(16);

void MakeAllClips(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Synth::EngineHum(1.0f));
        benchmark::DoNotOptimize(engine::Synth::FinishWin());
        benchmark::DoNotOptimize(engine::Synth::FinishLose());
        benchmark::DoNotOptimize(engine::Synth::Click());
        benchmark::DoNotOptimize(engine::Synth::Collect());
    }
}
BENCHMARK(MakeAllClips)->Unit(benchmark::kMillisecond);

}  // namespace

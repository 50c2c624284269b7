#include "engine/audio/clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace engine::Synth {
namespace {

constexpr double kRate = AudioClip::kFrequency;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::size_t SampleCount(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

// Fast attack, exponential fall, and a short fade so the note ends at exactly zero.
double NoteEnvelope(double t, double length, double attack, double decayRate) {
    if (t < 0.0 || t >= length) return 0.0;
    const double rise = t < attack ? t / attack : 1.0;
    const double fall = std::exp(-decayRate * t);
    const double fadeTime = std::min(0.01, length * 0.25);
    const double fade = std::min(1.0, (length - t) / fadeTime);
    return rise * fall * fade;
}

struct Note {
    double frequency;
    double start;
    double length;
};

// Samples until the last note has ended.
std::size_t NotesSampleCount(const std::vector<Note>& notes) {
    double end = 0.0;
    for (const Note& note : notes) end = std::max(end, note.start + note.length);
    return SampleCount(end);
}

// Sums notes with a few harmonics each; partials above the audible band are left out.
std::vector<double> RenderNotes(const std::vector<Note>& notes, double decayRate, std::initializer_list<double> harmonics) {
    std::vector<double> out(NotesSampleCount(notes), 0.0);
    for (const Note& note : notes) {
        const std::size_t first = SampleCount(note.start);
        const std::size_t count = SampleCount(note.length);
        for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double env = NoteEnvelope(t, note.length, 0.004, decayRate);
            double value = 0.0;
            int h = 1;
            for (double amplitude : harmonics) {
                if (note.frequency * h < kRate * 0.45) value += amplitude * std::sin(kTwoPi * note.frequency * h * t);
                ++h;
            }
            out[first + i] += env * value;
        }
    }
    return out;
}

// Scales to the given peak and converts to float; the peak stays below 1 so no sample clips.
std::vector<float> Normalised(const std::vector<double>& in, double peak) {
    double largest = 0.0;
    for (double v : in) largest = std::max(largest, std::abs(v));
    const double gain = largest > 0.0 ? peak / largest : 0.0;
    std::vector<float> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = static_cast<float>(in[i] * gain);
    return out;
}

// A small fixed-seed generator so noise is the same on every run.
class Noise {
public:
    double Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
    }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace

AudioClipPtr EngineHum(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) throw std::invalid_argument("engine hum length must be positive");
    const std::size_t n = std::max<std::size_t>(SampleCount(seconds), 64);
    const double length = static_cast<double>(n) / kRate;
    // Every partial makes a whole number of cycles over the clip, so the sample after the last
    // is the first one again and the loop has no seam.
    auto cycles = [length](double hz) { return std::max(1.0, std::round(hz * length)); };
    const double base = cycles(58.0);
    const double throb = cycles(7.0);
    // Made when first heard: a game without sound output never makes it.
    return AudioClip::MakeLater("EngineHum", n, [n, base, throb] {
        const double harmonics[] = {1.0, 0.65, 0.45, 0.3, 0.2, 0.12, 0.08};
        const double phases[] = {0.0, 0.7, 1.9, 0.4, 2.6, 1.2, 3.0};
        std::vector<double> out(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double x = static_cast<double>(i) / static_cast<double>(n);
            double value = 0.0;
            for (int h = 0; h < 7; ++h) value += harmonics[h] * std::sin(kTwoPi * base * (h + 1) * x + phases[h]);
            // The throb of the cylinders: a slow swell of the level.
            value *= 0.85 + 0.15 * std::sin(kTwoPi * throb * x);
            out[i] = value;
        }
        return Normalised(out, 0.6);
    }, true);
}

static AudioClipPtr MakeFinishWin() {
    // C5 E5 G5, then C6 held.
    const std::vector<Note> notes = {
        {523.25, 0.00, 0.16}, {659.26, 0.12, 0.16}, {783.99, 0.24, 0.16}, {1046.50, 0.36, 0.50}};
    return AudioClip::MakeLater("FinishWin", NotesSampleCount(notes),
                                [notes] { return Normalised(RenderNotes(notes, 4.0, {1.0, 0.4, 0.2, 0.1}), 0.8); });
}

static AudioClipPtr MakeFinishLose() {
    // G4 F#4 F4, then a long E4 a little lower.
    const std::vector<Note> notes = {
        {392.00, 0.00, 0.26}, {369.99, 0.24, 0.26}, {349.23, 0.48, 0.26}, {329.63, 0.72, 0.60}};
    return AudioClip::MakeLater("FinishLose", NotesSampleCount(notes),
                                [notes] { return Normalised(RenderNotes(notes, 2.5, {1.0, 0.5, 0.3, 0.15, 0.08}), 0.8); });
}

static AudioClipPtr MakeClick() {
    const std::size_t n = SampleCount(0.035);
    std::vector<double> out(n);
    Noise noise;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = NoteEnvelope(t, 0.035, 0.0005, 140.0);
        out[i] = env * (0.7 * std::sin(kTwoPi * 1800.0 * t) + 0.3 * noise.Next());
    }
    return AudioClip::Make("Click", Normalised(out, 0.7));
}

static AudioClipPtr MakeCollect() {
    return AudioClip::MakeLater("Collect", SampleCount(0.24), [] {
        // Two upward sweeps, the second higher; phase is accumulated so the sweep has no jumps.
        struct Sweep {
            double start, length, from, to;
        };
        const Sweep sweeps[] = {{0.0, 0.09, 880.0, 1760.0}, {0.08, 0.16, 1320.0, 2640.0}};
        std::vector<double> out(SampleCount(0.24), 0.0);
        for (const Sweep& sweep : sweeps) {
            const std::size_t first = SampleCount(sweep.start);
            const std::size_t count = SampleCount(sweep.length);
            double phase = 0.0;
            for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                const double hz = sweep.from * std::pow(sweep.to / sweep.from, t / sweep.length);
                phase += kTwoPi * hz / kRate;
                const double env = NoteEnvelope(t, sweep.length, 0.003, 12.0);
                out[first + i] += env * (std::sin(phase) + 0.25 * std::sin(2.0 * phase));
            }
        }
        return Normalised(out, 0.75);
    });
}

static AudioClipPtr MakePlacing() {
    // A5 then E5, soft and short, in one second: looped, the second note answers the first.
    const std::vector<Note> notes = {{880.00, 0.00, 0.12}, {659.26, 0.50, 0.12}};
    return AudioClip::MakeLater("Placing", SampleCount(1.0),
                                [notes] {
                                    std::vector<double> out = RenderNotes(notes, 30.0, {1.0, 0.3});
                                    // Silence to the end of the second, so the loop keeps time.
                                    out.resize(SampleCount(1.0), 0.0);
                                    return Normalised(out, 0.35);
                                });
}

// The clips above never change, so each is made once per process and shared (every finish
// gate and stack of every game plays the same samples).
AudioClipPtr FinishWin() {
    static const AudioClipPtr clip = MakeFinishWin();
    return clip;
}

AudioClipPtr FinishLose() {
    static const AudioClipPtr clip = MakeFinishLose();
    return clip;
}

AudioClipPtr Click() {
    static const AudioClipPtr clip = MakeClick();
    return clip;
}

AudioClipPtr Collect() {
    static const AudioClipPtr clip = MakeCollect();
    return clip;
}

AudioClipPtr Placing() {
    static const AudioClipPtr clip = MakePlacing();
    return clip;
}

}  // namespace engine::Synth

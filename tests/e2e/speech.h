// What a run with VYR_AUDIO=null heard, clock tick by clock tick, held against the speech files
// of the generated data: which clip played, and from when.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace vyr::e2e {

constexpr int TICK_FRAMES = 441;        // a clock tick of the 44.1 kHz mix
constexpr int SPEECH_TICK_BYTES = 220;  // a clock tick of an 8-bit speech file at 22,000 Hz

// What one clock tick of the null backend's mix holds: the music's echo parts its two sides, a
// speech is mono.
enum class Heard { SILENCE, MONO, STEREO };

struct Mix {
    std::vector<int16_t> samples;  // left and right in turn, after the 44-byte header
    int ticks() const { return int(samples.size() / 2 / TICK_FRAMES); }
    int peak(int tick) const {
        int loud = 0;
        for (size_t i = size_t(tick) * TICK_FRAMES; i < size_t(tick + 1) * TICK_FRAMES; ++i)
            loud = std::max(loud, std::abs(int(samples[2 * i])));
        return loud;
    }
    Heard at(int tick) const {
        int loud = 0, apart = 0;
        for (size_t i = size_t(tick) * TICK_FRAMES; i < size_t(tick + 1) * TICK_FRAMES; ++i) {
            const int left = samples[2 * i], right = samples[2 * i + 1];
            loud = std::max(loud, std::abs(left));
            apart = std::max(apart, std::abs(left - right));
        }
        if (loud < 300) return Heard::SILENCE;
        return apart * 50 < loud ? Heard::MONO : Heard::STEREO;
    }
    // The first tick from `from` on that hears `what`; -1 when none does.
    int first(Heard what, int from) const {
        for (int tick = std::max(from, 0); tick < ticks(); ++tick)
            if (at(tick) == what) return tick;
        return -1;
    }
};

inline Mix read_mix(const std::filesystem::path& path) {
    const std::string bytes = read_bytes(path);
    Mix mix;
    if (bytes.size() > 44) {
        mix.samples.resize((bytes.size() - 44) / 2);
        std::memcpy(mix.samples.data(), bytes.data() + 44, mix.samples.size() * 2);
    }
    return mix;
}

// How a speech file sounds tick by tick: its words and the pauses between them.
struct Speech {
    std::vector<int> peaks;  // the loudest sample of each tick, 0..128
    int ticks() const { return int(peaks.size()); }
};

inline Speech read_speech(const char* name) {
    const std::string bytes = read_bytes(GENERATED_DATA / "speech" / name);
    Speech speech;
    for (size_t at = 0; at + SPEECH_TICK_BYTES <= bytes.size(); at += SPEECH_TICK_BYTES) {
        int peak = 0;
        for (size_t i = at; i < at + SPEECH_TICK_BYTES; ++i) peak = std::max(peak, std::abs(uint8_t(bytes[i]) - 128));
        speech.peaks.push_back(peak);
    }
    return speech;
}

// How closely the loudness of the mix from `start` on follows the speech's, tick by tick (a
// correlation, 1 alike): each clip has syllables and pauses of its own. Its last ticks are left
// out, where music may come back under it, and so is what the run ended before; `length` ticks
// at most, when something else cut it short.
inline double likeness(const Mix& mix, int start, const Speech& speech, int length = 1 << 30) {
    const int ticks = std::min({speech.ticks() - 10, mix.ticks() - start, length});
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int tick = 0; tick < ticks; ++tick) {
        const double x = speech.peaks[size_t(tick)], y = mix.peak(start + tick);
        n += 1, sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
    }
    const double spread = std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
    return spread > 0 ? (n * sxy - sx * sy) / spread : 0;
}

}  // namespace vyr::e2e

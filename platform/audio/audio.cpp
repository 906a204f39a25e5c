/*
 * Keeps sound buffers and mixes the playing ones into stereo 16-bit output. With SDL, the device's
 * callback pulls the mix. With the null backend, whatever the clock has moved on is mixed whenever
 * an audio call takes the lock, and is appended to a capture that close_audio writes as a WAV
 * file. `buffers` owns every AudioBuffer, and `voices` lists the playing ones, which the mixer
 * drops once they stop. open_audio must succeed before buffers can be created or played.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/audio/mixer.h"
#include "platform/audio/sdl_audio.h"
#include "platform/os/environment.h"
#include "platform/timer/timer.h"

namespace vyr::platform {

struct AudioBuffer {
    Voice voice;
    std::vector<uint8_t> staging;  // the locked region until it is unlocked
    int locked_offset = -1;        // -1 while not locked
};

namespace {

// Frames the null backend mixes for each clock period it catches up.
constexpr int FRAMES_PER_PERIOD = MIX_RATE / 100;

std::atomic<int> chosen_backend{-1};  // -1 until read from VYR_AUDIO or set

// Everything below is guarded by audio_mutex: the mixer's thread reads it while callers change it.
std::mutex audio_mutex;
AudioBackend open_backend = AudioBackend::OFF;
bool device_open = false;
std::vector<std::unique_ptr<AudioBuffer>> buffers;
std::vector<AudioBuffer*> voices;  // the buffers that play
std::vector<float> mix_scratch;
uint64_t pulled_periods = 0;  // null backend: the clock period mixed up to
bool capturing = false;
std::vector<int16_t> capture;
std::string capture_path;

AudioBackend backend_from_environment() {
    return AudioBackend(choice_from_environment("VYR_AUDIO", {"sdl", "null", "off"}, int(AudioBackend::OFF), "sound is off"));
}

// The float mix is zeroed and summed over all voices, then voices that stopped are dropped after
// mixing, so a sound ending this call is still heard to its end.
void mix_locked(int16_t* out, int frames) {
    mix_scratch.assign(size_t(frames) * 2, 0.0f);
    for (AudioBuffer* buffer : voices) mix_voice(buffer->voice, mix_scratch.data(), frames);
    std::erase_if(voices, [](AudioBuffer* b) { return !b->voice.playing; });
    convert_mix(mix_scratch.data(), out, frames * 2);
}

// Null backend: plays what the clock has moved on since the last call.
void catch_up_locked() {
    if (!device_open || open_backend != AudioBackend::NUL) return;
    uint64_t now = timer_periods();
    if (now < pulled_periods) pulled_periods = now;  // the timer started again
    if (voices.empty() && !capturing) pulled_periods = now;  // nothing to hear, nothing to keep
    std::vector<int16_t> out;
    // Every period the clock is ahead is mixed, even when the result is only thrown away, so that
    // voices keep advancing in time.
    for (; pulled_periods < now; ++pulled_periods) {
        out.resize(size_t(FRAMES_PER_PERIOD) * 2);
        mix_locked(out.data(), FRAMES_PER_PERIOD);
        if (capturing) capture.insert(capture.end(), out.begin(), out.end());
    }
}

// Takes the lock and brings the null backend's mix up to the clock first.
std::unique_lock<std::mutex> lock_audio() {
    std::unique_lock lock(audio_mutex);
    catch_up_locked();
    return lock;
}

// The SDL callback; it mixes straight under the lock without catch_up_locked, which only acts for
// the null backend.
void pull_for_sdl(int16_t* out, int frames) {
    std::lock_guard lock(audio_mutex);
    mix_locked(out, frames);
}

void stop_locked(AudioBuffer* buffer) {
    buffer->voice.playing = false;
    std::erase(voices, buffer);
}

}  // namespace

// The first call reads the choice from VYR_AUDIO and stores it; set_audio_backend before then
// takes its place.
AudioBackend audio_backend() {
    int backend = chosen_backend.load();
    if (backend < 0) {
        backend = int(backend_from_environment());
        chosen_backend.store(backend);
    }
    return AudioBackend(backend);
}

void set_audio_backend(AudioBackend backend) { chosen_backend.store(int(backend)); }

// Returns true on an open device whatever backend is chosen now. The null backend starts its clock
// at the current period, so no backlog is mixed.
bool open_audio() {
    AudioBackend backend = audio_backend();
    {
        std::lock_guard lock(audio_mutex);
        if (device_open) return true;
        if (backend == AudioBackend::OFF) return false;
        if (backend == AudioBackend::NUL) {
            const char* path = std::getenv("VYR_AUDIO_CAPTURE");
            // Resolved now: the program later works in the player's directory.
            capture_path = path && *path ? std::filesystem::absolute(path).string() : "";
            capturing = !capture_path.empty();
            capture.clear();
            pulled_periods = timer_periods();
            open_backend = backend;
            device_open = true;
            return true;
        }
    }
    // The device is opened with the lock released; pull_for_sdl, the callback handed to it, takes
    // the same lock.
    std::string error;
    if (!open_sdl_audio(pull_for_sdl, error)) {
        std::fprintf(stderr, "vyr: no sound device (%s); sound is off\n", error.c_str());
        return false;
    }
    std::lock_guard lock(audio_mutex);
    open_backend = backend;
    device_open = true;
    return true;
}

void close_audio() {
    std::vector<int16_t> captured;
    std::string path;
    {
        // lock_audio first mixes the null backend up to now, so the capture ends at the close. The
        // file is written after the lock is released.
        auto lock = lock_audio();
        if (!device_open) return;
        device_open = false;
        if (open_backend == AudioBackend::SDL) {
            lock.unlock();
            close_sdl_audio();  // waits for a pull in progress, so never under the lock
            lock.lock();
        }
        // Playing voices stop, but the buffers stay owned and can still be released.
        for (AudioBuffer* buffer : voices) buffer->voice.playing = false;
        voices.clear();
        path = std::exchange(capture_path, {});
        if (!path.empty()) captured = std::exchange(capture, {});
    }
    if (!path.empty() && !write_wav_file(path, captured))
        std::fprintf(stderr, "vyr: cannot write the sound capture %s\n", path.c_str());
}

bool audio_open() {
    std::lock_guard lock(audio_mutex);
    return device_open;
}

AudioBuffer* create_audio_buffer(int bytes, int rate, int channels, int bits) {
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return nullptr;
    auto lock = lock_audio();
    if (!device_open) return nullptr;
    auto data = std::make_shared<PcmData>();
    data->channels = channels;
    data->bits = bits;
    // Rounded down to whole frames; fewer bytes than one frame give null. The data starts silent:
    // 0x80 for 8-bit samples, 0 for 16-bit ones.
    int frames = bytes / data->frame_bytes();
    if (frames < 1) return nullptr;
    data->bytes.assign(size_t(frames) * data->frame_bytes(), bits == 8 ? 0x80 : 0);
    auto buffer = std::make_unique<AudioBuffer>();
    buffer->voice.data = std::move(data);
    buffer->voice.rate = std::clamp(rate, MIN_AUDIO_RATE, MAX_AUDIO_RATE);
    buffers.push_back(std::move(buffer));
    return buffers.back().get();
}

AudioBuffer* duplicate_audio_buffer(AudioBuffer* source) {
    if (!source) return nullptr;
    auto lock = lock_audio();
    if (!device_open) return nullptr;
    auto buffer = std::make_unique<AudioBuffer>();
    // Keeps the source's rate, volume and pan but starts stopped, at the start and not looping.
    buffer->voice = source->voice;
    buffer->voice.position = 0;
    buffer->voice.playing = false;
    buffer->voice.looping = false;
    buffers.push_back(std::move(buffer));
    return buffers.back().get();
}

void release_audio_buffer(AudioBuffer* buffer) {
    if (!buffer) return;
    auto lock = lock_audio();
    // Stopped before it is destroyed so the mixer never reaches it; the caller's pointer is
    // dangling afterwards.
    stop_locked(buffer);
    std::erase_if(buffers, [buffer](const std::unique_ptr<AudioBuffer>& b) { return b.get() == buffer; });
}

uint8_t* lock_audio_buffer(AudioBuffer* buffer, int offset, int length) {
    auto lock = lock_audio();
    const std::vector<uint8_t>& bytes = buffer->voice.data->bytes;
    const int size = int(bytes.size());
    // Only one lock at a time. Length may exceed the bytes left after offset, and the region then
    // wraps to the start.
    if (buffer->locked_offset >= 0 || offset < 0 || offset >= size || length < 1 || length > size)
        return nullptr;
    buffer->staging.resize(size_t(length));
    // For example, size 100, offset 90 and length 20 copy bytes 90 to 99 and then 0 to 9.
    int first = std::min(length, size - offset);
    std::copy_n(bytes.begin() + offset, first, buffer->staging.begin());
    std::copy_n(bytes.begin(), length - first, buffer->staging.begin() + first);
    buffer->locked_offset = offset;
    return buffer->staging.data();
}

void unlock_audio_buffer(AudioBuffer* buffer, const uint8_t* region, int length) {
    auto lock = lock_audio();
    // Only the pointer lock_audio_buffer returned unlocks. A shorter length writes back only that
    // many bytes, with the same wrap.
    if (buffer->locked_offset < 0 || region != buffer->staging.data()) return;
    std::vector<uint8_t>& bytes = buffer->voice.data->bytes;
    const int size = int(bytes.size());
    const int offset = std::exchange(buffer->locked_offset, -1);
    length = std::clamp(length, 0, int(buffer->staging.size()));
    int first = std::min(length, size - offset);
    std::copy_n(buffer->staging.begin(), first, bytes.begin() + offset);
    std::copy_n(buffer->staging.begin() + first, length - first, bytes.begin());
}

bool play_audio_buffer(AudioBuffer* buffer, bool loop) {
    auto lock = lock_audio();
    if (!device_open) return false;
    // A voice already playing only has its looping changed and is not restarted. A new voice is
    // refused once MIX_VOICES are playing.
    if (!buffer->voice.playing) {
        if (int(voices.size()) >= MIX_VOICES) return false;
        voices.push_back(buffer);
    }
    buffer->voice.playing = true;
    buffer->voice.looping = loop;
    return true;
}

void stop_audio_buffer(AudioBuffer* buffer) {
    auto lock = lock_audio();
    stop_locked(buffer);
}

bool audio_buffer_playing(AudioBuffer* buffer) {
    auto lock = lock_audio();
    return buffer->voice.playing;
}

void set_audio_position(AudioBuffer* buffer, int byte) {
    auto lock = lock_audio();
    const PcmData& data = *buffer->voice.data;
    if (byte < 0 || byte >= int(data.bytes.size())) return;
    // Position is a frame count in the upper 32 bits with a fraction below. With 4-byte frames,
    // byte 10 becomes frame 2, i.e. 2 << 32.
    buffer->voice.position = uint64_t(byte / data.frame_bytes()) << 32;
}

int audio_position(AudioBuffer* buffer) {
    auto lock = lock_audio();
    // The fraction is dropped, so this reads back whole frames as bytes.
    return int(buffer->voice.position >> 32) * buffer->voice.data->frame_bytes();
}

void set_audio_rate(AudioBuffer* buffer, int rate) {
    auto lock = lock_audio();
    buffer->voice.rate = std::clamp(rate, MIN_AUDIO_RATE, MAX_AUDIO_RATE);
}

int audio_rate(AudioBuffer* buffer) {
    auto lock = lock_audio();
    return buffer->voice.rate;
}

void set_audio_volume(AudioBuffer* buffer, int volume) {
    auto lock = lock_audio();
    buffer->voice.volume = std::clamp(volume, AUDIO_SILENT, 0);
}

int audio_volume(AudioBuffer* buffer) {
    auto lock = lock_audio();
    return buffer->voice.volume;
}

void set_audio_pan(AudioBuffer* buffer, int pan) {
    auto lock = lock_audio();
    buffer->voice.pan = std::clamp(pan, -AUDIO_PAN_LIMIT, AUDIO_PAN_LIMIT);
}

// Only the null backend's catch-up appends to the capture.
void start_audio_capture() {
    auto lock = lock_audio();
    capturing = true;
    capture.clear();
}

std::vector<int16_t> take_audio_capture() {
    auto lock = lock_audio();
    return std::exchange(capture, {});
}

bool write_wav_file(const std::string& path, const std::vector<int16_t>& samples) {
    std::string bytes;
    auto put32 = [&](uint32_t v) { bytes += {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto put16 = [&](uint16_t v) { bytes += {char(v), char(v >> 8)}; };
    // The header is 44 bytes for stereo 16-bit PCM at MIX_RATE: 4 bytes a frame, with RIFF size 36
    // plus the data, all little-endian.
    const uint32_t data_bytes = uint32_t(samples.size() * 2);
    bytes += "RIFF";
    put32(36 + data_bytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(2);
    put32(MIX_RATE);
    put32(MIX_RATE * 4);
    put16(4);
    put16(16);
    bytes += "data";
    put32(data_bytes);
    for (int16_t s : samples) put16(uint16_t(s));
    auto write_to = [&](const std::string& target) {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        return bool(out.write(bytes.data(), std::streamsize(bytes.size())).flush());
    };
    // A link, a pipe or a device named by the user is written into, never replaced by a file.
    std::error_code error;
    // symlink_status sees the link itself rather than its target. A regular or absent path is
    // written to a temporary file and renamed over it, so it is replaced whole; on failure the
    // temporary file is removed and false returned.
    const auto kind = std::filesystem::symlink_status(path, error).type();
    if (kind != std::filesystem::file_type::regular && kind != std::filesystem::file_type::not_found)
        return write_to(path);
    const std::string temporary = path + ".tmp";
    const bool written = write_to(temporary);
    if (written) std::filesystem::rename(temporary, path, error);
    if (written && !error) return true;
    std::filesystem::remove(temporary, error);
    return false;
}

}  // namespace vyr::platform

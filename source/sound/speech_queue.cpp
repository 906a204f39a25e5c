/*
 * Holds speech samples until the speech channel is free: each call to play_queued_speech starts at
 * most one, taking the most recently queued first, and only once the channel's current sample has
 * stopped.
 */
#include "source/sound/speech_queue.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "library/sound/dsound.h"
#include "library/sound/samples.h"
#include "source/base/frame_clock.h"
#include "source/sound/triggers.h"

namespace vyr {

namespace {

// Only the first speech_count entries hold samples; cleared slots hold -1.
int32_t speech_queue[SPEECH_QUEUE_SIZE];
int speech_count = 0;

}  // namespace

void clear_speech_queue() {
    std::fill(std::begin(speech_queue), std::end(speech_queue), -1);
    speech_count = 0;
}

int queue_speech(int sample) {
    // Refused with -1 under time acceleration or when full; nothing is overwritten.
    if (time_acceleration > 1 || speech_count >= SPEECH_QUEUE_SIZE) return -1;
    speech_queue[speech_count++] = sample;
    return 0;
}

void play_queued_speech() {
    if (speech_count == 0) return;
    if (speech_channel >= 0 && channel_status(speech_channel) == SOUND_PLAYING) return;
    play_speech(speech_queue[--speech_count]);
}

}  // namespace vyr

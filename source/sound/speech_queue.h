// The speech queue: speech rows waiting for the speech channel, the newest first.
#pragma once

namespace vyr {

constexpr int SPEECH_QUEUE_SIZE = 10;

void clear_speech_queue();
// 0 when queued, -1 when refused: the queue is full or time runs accelerated. The newest entry
// plays first, so a sentence is queued last word first.
int queue_speech(int sample);
// When the speech channel is free: the newest queued sample.
void play_queued_speech();

}  // namespace vyr

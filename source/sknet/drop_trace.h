// For the tests of strangers on the channel: why this machine dropped the blocks it did. With
// VYR_NET_DROP_TRACE naming a file, every digest also appends a line there: the game clock and
// each drop reason's count.
#pragma once

namespace vyr {

// Appends "clock 1200 short 0 unknown 0 bad-sender 0 bad-value 0 not-here 0 not-server 0
// not-sender 0" when the variable is set; true unless the line could not be written.
bool append_net_drop_trace();

}  // namespace vyr

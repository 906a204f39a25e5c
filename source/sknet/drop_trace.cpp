/*
 * Appends one line of drop counts to the file named by VYR_NET_DROP_TRACE, and does nothing when
 * the variable is unset or empty.
 */
#include "source/sknet/drop_trace.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "source/base/frame_clock.h"
#include "source/sknet/net_decoder.h"

namespace vyr {

bool append_net_drop_trace() {
    const char* path = std::getenv("VYR_NET_DROP_TRACE");
    if (!path || !*path) return true;
    static constexpr const char* NAMES[] = {"short",    "unknown",    "bad-sender", "bad-value",
                                            "not-here", "not-server", "not-sender"};
    static_assert(std::size(NAMES) == NET_DROP_REASONS);
    std::FILE* file = std::fopen(path, "a");
    if (!file) return false;
    // Each later write, and fclose, still runs after a failed one, while written keeps the
    // failure, so the result is false if any write or the close failed.
    bool written = std::fprintf(file, "clock %d", int(game_clock)) > 0;
    for (int reason = 0; reason < NET_DROP_REASONS; ++reason)
        written = std::fprintf(file, " %s %d", NAMES[reason], int(net_drop_counts[reason])) > 0 && written;
    written = std::fprintf(file, "\n") > 0 && written;
    return std::fclose(file) == 0 && written;
}

}  // namespace vyr

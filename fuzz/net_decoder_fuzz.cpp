// libFuzzer: any datagram either becomes a message whose fields are in range, or is dropped and
// counted; a message written back reads the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "source/sknet/net_decoder.h"

#include "source/base/net_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vyr;
    NetPacket packet = {};
    // A datagram longer than the packet's buffer is cut to the buffer's size; a shorter one keeps
    // its length.
    packet.length = int32_t(size < sizeof packet.data ? size : sizeof packet.data);
    std::memcpy(packet.data, data, size_t(packet.length));
    // The input's size picks the sending node, so the node is always a valid player index.
    packet.node = int32_t(size % MAX_NET_PLAYERS);
    int32_t dropped = 0;
    // Drop counters are summed before decoding: a rejected datagram must raise the total by
    // exactly one.
    for (int32_t count : net_drop_counts) dropped += count;
    NetMessage message;
    if (!decode_net_message(packet, message)) {
        int32_t after = 0;
        for (int32_t count : net_drop_counts) after += count;
        if (after != dropped + 1) std::abort();
        return 0;
    }
    // A sender of -1 is accepted; any other value must be a player index.
    if (message.sender < -1 || message.sender >= MAX_NET_PLAYERS || std::strlen(message.name) > NET_NAME_LENGTH)
        std::abort();
    // The snapshot outgrows the common block and has its own writer.
    NetPacket again = {};
    if (message.code == NET_MSG_SERVER_SNAPSHOT) {
        uint8_t block[NET_SNAPSHOT_SIZE];
        encode_server_snapshot(message.snapshot, block);
        again.length = NET_SNAPSHOT_SIZE;
        std::memcpy(again.data, block, sizeof block);
    } else {
        uint8_t block[NET_MESSAGE_SIZE];
        // The encoder returns the length it wrote, which the second decode reads; the whole block
        // is copied either way.
        again.length = encode_net_message(message, block);
        std::memcpy(again.data, block, sizeof block);
    }
    again.node = packet.node;
    NetMessage read;
    // Decoding the re-encoded message must succeed and give back the same fields.
    if (!decode_net_message(again, read) || read.code != message.code || read.sender != message.sender ||
        std::strcmp(read.name, message.name) != 0 || read.team != message.team ||
        read.aircraft_object != message.aircraft_object)
        std::abort();
    // Each player's snapshot entry must match too, its matrix compared byte for byte.
    for (int p = 0; p < MAX_NET_PLAYERS; ++p) {
        const SnapshotEntry &a = read.snapshot[p], &b = message.snapshot[p];
        if (a.position.x != b.position.x || a.position.y != b.position.y || a.position.z != b.position.z ||
            a.speed != b.speed || a.aircraft_object != b.aircraft_object ||
            std::memcmp(a.matrix, b.matrix, sizeof a.matrix) != 0)
            std::abort();
    }
    return 0;
}

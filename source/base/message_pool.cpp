/*
 * Keeps a priority-ordered pool of cockpit messages in a fixed array of nodes chained into one
 * doubly linked list. The first active_count nodes from head are the active messages, in display
 * order, and every node after them is free. Posting takes the first free node, counts it active
 * and moves it into its priority place. Ageing and removal clear a node and move it to the tail.
 * clear_message_pool must run before any other call, because head and tail start null.
 */
#include "source/base/message_pool.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "source/base/frame_clock.h"

namespace vyr {

namespace {

constexpr int TEXT_SIZE = 32;

struct MessageNode {
    MessageNode* next;
    MessageNode* prev;
    char text[TEXT_SIZE];
    // A persistent message is given 1 here and is never aged, so it stays until it is removed.
    int32_t time_to_live;  // ticks; 0 or less: free
    int32_t shown;
    int32_t persistent;
    int32_t priority;
    const char* persistent_text;  // the caller's, for a persistent message
};

MessageNode nodes[MESSAGE_NODES];
MessageNode* head = nullptr;
MessageNode* tail = nullptr;
int active_count = 0;

const char* text_of(const MessageNode* node) { return node->persistent ? node->persistent_text : node->text; }

void clear_node(MessageNode* node) {
    node->time_to_live = 0;
    node->shown = 0;
    node->persistent = 0;
    node->priority = 0;
    node->persistent_text = nullptr;
}

// Each conditional picks the pointer that refers to the node, either a neighbour's link or
// head/tail, so the same statement also unlinks the first or last node.
void unlink(MessageNode* node) {
    (node->prev ? node->prev->next : head) = node->next;
    (node->next ? node->next->prev : tail) = node->prev;
    node->next = node->prev = nullptr;
}

void link_before(MessageNode* node, MessageNode* place) {
    node->next = place;
    node->prev = place->prev;
    (place->prev ? place->prev->next : head) = node;
    place->prev = node;
}

// To the tail of the list, behind every active node; the caller clears its fields.
void release_message_node(MessageNode* node) {
    // The tail is already last, and unlinking it and appending it again would break the list.
    if (node == tail) return;
    unlink(node);
    node->prev = tail;
    tail->next = node;
    tail = node;
}

// Before the first node of lower priority, so that equal priorities keep their posting order.
void insert_message_by_priority(MessageNode* node) {
    // The new node is always the last active one, so with one active node there is nothing to
    // reorder.
    if (active_count <= 1) return;
    MessageNode* place = head;
    while (place != node && place->priority >= node->priority) place = place->next;
    if (place == node) return;
    unlink(node);
    link_before(node, place);
}

// The first free node: the active ones stand first.
MessageNode* take_free_node() {
    if (active_count >= MESSAGE_NODES) return nullptr;
    MessageNode* node = head;
    // Stepping past the active prefix lands on the first free node.
    for (int i = 0; i < active_count; ++i) node = node->next;
    return node;
}

void activate(MessageNode* node, int priority) {
    node->priority = priority;
    node->shown = 0;
    ++active_count;
    insert_message_by_priority(node);
}

}  // namespace

void clear_message_pool() {
    for (int i = 0; i < MESSAGE_NODES; ++i) {
        MessageNode& node = nodes[i];
        clear_node(&node);
        node.text[0] = '\0';
        node.prev = i > 0 ? &nodes[i - 1] : nullptr;
        node.next = i + 1 < MESSAGE_NODES ? &nodes[i + 1] : nullptr;
    }
    head = &nodes[0];
    tail = &nodes[MESSAGE_NODES - 1];
    active_count = 0;
}

void post_message(const char* text, int priority, int time_to_live) {
    MessageNode* node = take_free_node();
    if (!node) return;
    // Truncates to 31 characters plus the terminator. An empty or full buffer is never an issue
    // because TEXT_SIZE is fixed.
    std::snprintf(node->text, TEXT_SIZE, "%s", text);
    node->persistent = 0;
    node->persistent_text = nullptr;
    node->time_to_live = time_to_live;
    activate(node, priority);
}

void add_persistent_message(const char* text, int priority) {
    // The free node is only taken here, not activated, so returning early on a duplicate leaves
    // the pool unchanged.
    MessageNode* node = take_free_node();
    if (!node) return;
    const MessageNode* active = head;
    for (int i = 0; i < active_count; active = active->next, ++i)
        if (active->persistent && std::strcmp(active->persistent_text, text) == 0) return;
    node->persistent = 1;
    node->persistent_text = text;
    // Must be positive so that the node does not count as free. Ageing skips persistent nodes.
    node->time_to_live = 1;
    activate(node, priority);
}

void remove_persistent_message(const char* text) {
    MessageNode* node = head;
    // Only the first match is removed. Equal texts cannot stand twice, because adding one checks
    // for a duplicate first.
    for (int i = 0; i < active_count; node = node->next, ++i) {
        if (!node->persistent || std::strcmp(node->persistent_text, text) != 0) continue;
        clear_node(node);
        release_message_node(node);
        --active_count;
        return;
    }
}

void age_messages() {
    if (active_count == 0) return;
    // Example: a 0.0125 s frame gives 2 ticks. A lead-in frame of 0 s still takes 1 tick.
    const int32_t ticks = int32_t(frame_seconds * 200.0);
    const int32_t step = ticks > 0 ? ticks : 1;
    MessageNode* node = head;
    // The count is taken at the start and next is saved first, because releasing a node moves it
    // to the tail.
    for (int i = active_count; i > 0 && node; --i) {
        MessageNode* next = node->next;
        if (node->shown && !node->persistent) {
            node->time_to_live -= step;
            if (node->time_to_live <= 0) {
                clear_node(node);
                release_message_node(node);
                --active_count;
            }
        }
        node = next;
    }
}

int show_first_messages(const char* texts[], int lines) {
    MessageNode* node = head;
    int shown = 0;
    for (int i = 0; i < active_count; node = node->next, ++i) {
        // Nodes past `lines` lose their shown mark, so they stop ageing until they come back onto
        // a line. `texts` must hold at least `lines` entries.
        node->shown = i < lines;
        if (node->shown) texts[shown++] = text_of(node);
    }
    return shown;
}

}  // namespace vyr

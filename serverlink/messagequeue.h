// The messages the receive thread has taken and the control thread has not
// yet filed into the world model: a bounded queue of texts in arrival order.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <string>

#include "serverlink/viewmode.h"

// What a see's view decision did on the receive thread, for the fold to
// believe in the see's place among the messages.
struct ViewOutcome {
    static constexpr int kNoCycle = -1;
    // A view change went out with this width.
    bool requested = false;
    VIEWWIDTH width = VW_Normal;
    // The cycle the next see is now expected in; kNoCycle for no news.
    int next_sight = kNoCycle;
};

// One message as the receive thread took it.
struct QueuedMessage {
    std::string text;
    ViewOutcome view;
    // A sense_body: it opens a cycle.
    bool opens_cycle = false;
    // A sense_body that repeats the cycle of the one before, the k-th time,
    // and came at least k - 1/2 steps after the first of that cycle: a step
    // of a standing clock (the network's copy of a sense_body, read late,
    // comes sooner).
    bool stood_a_step = false;
};

class MessageQueue {
public:
    // Enough for several cycles of sees, hears and sense_bodies.
    static constexpr std::size_t kCapacity = 48;

    MessageQueue();

    // Copies the message in; texts longer than a datagram are cut to one. A
    // full queue first drops its oldest message that is not a sense_body, or
    // its oldest sense_body when nothing else waits: then false, and the
    // message dropped goes into dropped.
    bool Push(const char* text, const ViewOutcome& view, bool opens_cycle, bool stood_a_step,
              QueuedMessage& dropped);
    // The oldest message into out (its text copied into out's buffer); false
    // when none waits.
    bool Pop(QueuedMessage& out);
    // Whether the oldest message waiting is a sense_body.
    bool FrontOpensCycle() const;
    bool Full() const;
    std::size_t Size() const;
    // The sense_bodies dropped so far (each of them first in the queue then),
    // and whether the oldest message waiting is a sense_body, read together.
    long DroppedSenses(bool& front_opens_cycle) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::array<QueuedMessage, kCapacity> slots_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
    long dropped_senses_ = 0;
};

/*
 * A fixed ring of slots shared by the receive thread, which pushes, and the control thread, which
 * pops; every member takes mutex_, so head_, size_ and the drop count are always read and changed
 * together. Slots keep their string buffers between uses. Push assigns into the tail slot and Pop
 * copies out of the front one. A full Push swaps the dropped slot with the caller's message, so
 * its buffer is handed over rather than freed.
 */
#include "serverlink/messagequeue.h"

#include <string.h>  // strnlen

#include <utility>

#include "serverlink/netif.h"

namespace {

using Lock = std::lock_guard<std::mutex>;

}  // namespace

MessageQueue::MessageQueue()
{
    // The receive thread copies into these buffers without allocating.
    for (QueuedMessage& slot : slots_)
        slot.text.reserve(StringBuffer::kSize);
}

bool MessageQueue::Push(const char* text, const ViewOutcome& view, bool opens_cycle,
                        bool stood_a_step, QueuedMessage& dropped)
{
    const Lock lock(mutex_);
    const bool full = size_ == kCapacity;
    if (full) {
        // The oldest that is not a sense_body, else the oldest.
        std::size_t victim = 0;
        while (victim < size_ && slots_[(head_ + victim) % kCapacity].opens_cycle)
            ++victim;
        if (victim == size_)
            victim = 0;
        QueuedMessage& out = slots_[(head_ + victim) % kCapacity];
        std::swap(dropped, out);
        if (dropped.opens_cycle)
            ++dropped_senses_;
        // The older ones move up one place into the gap, keeping their order
        // (their buffers are swapped, not copied).
        for (std::size_t i = victim; i > 0; --i)
            std::swap(slots_[(head_ + i) % kCapacity], slots_[(head_ + i - 1) % kCapacity]);
        // After the shifts, the freed slot sits at the old head and holds the buffer that dropped
        // came in with; advancing head_ past it makes it the tail slot the new message is written
        // into.
        head_ = (head_ + 1) % kCapacity;
        --size_;
    }
    QueuedMessage& slot = slots_[(head_ + size_) % kCapacity];
    // strnlen caps the copy at kSize - 1 bytes, so a text with no zero inside the buffer size is
    // not read past that point.
    slot.text.assign(text, strnlen(text, StringBuffer::kSize - 1));
    slot.view = view;
    slot.opens_cycle = opens_cycle;
    slot.stood_a_step = stood_a_step;
    ++size_;
    // True only when nothing had to be dropped.
    return !full;
}

bool MessageQueue::Pop(QueuedMessage& out)
{
    const Lock lock(mutex_);
    if (size_ == 0)
        return false;
    const QueuedMessage& slot = slots_[head_];
    // assign copies into out's own buffer, so the slot keeps its buffer for a later Push.
    out.text.assign(slot.text);
    out.view = slot.view;
    out.opens_cycle = slot.opens_cycle;
    out.stood_a_step = slot.stood_a_step;
    head_ = (head_ + 1) % kCapacity;
    --size_;
    return true;
}

bool MessageQueue::FrontOpensCycle() const
{
    const Lock lock(mutex_);
    return size_ > 0 && slots_[head_].opens_cycle;
}

bool MessageQueue::Full() const
{
    const Lock lock(mutex_);
    return size_ == kCapacity;
}

std::size_t MessageQueue::Size() const
{
    const Lock lock(mutex_);
    return size_;
}

long MessageQueue::DroppedSenses(bool& front_opens_cycle) const
{
    const Lock lock(mutex_);
    front_opens_cycle = size_ > 0 && slots_[head_].opens_cycle;
    return dropped_senses_;
}

void MessageQueue::Clear()
{
    const Lock lock(mutex_);
    // The texts stay in their slots with their capacity kept; later Pushes overwrite them.
    head_ = 0;
    size_ = 0;
    dropped_senses_ = 0;
}

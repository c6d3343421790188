#include "serverlink/messagequeue.h"

#include <string.h>  // strnlen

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

bool MessageQueue::Push(const char* text, const ViewOutcome& view, bool opens_cycle)
{
    const Lock lock(mutex_);
    if (size_ == kCapacity)
        return false;
    QueuedMessage& slot = slots_[(head_ + size_) % kCapacity];
    slot.text.assign(text, strnlen(text, StringBuffer::kSize - 1));
    slot.view = view;
    slot.opens_cycle = opens_cycle;
    ++size_;
    return true;
}

bool MessageQueue::Pop(QueuedMessage& out)
{
    const Lock lock(mutex_);
    if (size_ == 0)
        return false;
    const QueuedMessage& slot = slots_[head_];
    out.text.assign(slot.text);
    out.view = slot.view;
    out.opens_cycle = slot.opens_cycle;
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

void MessageQueue::Clear()
{
    const Lock lock(mutex_);
    head_ = 0;
    size_ = 0;
}

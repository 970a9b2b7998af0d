/*
 * Records each Block argument under the mutex; IsBlocked is the last one, false before any call,
 * and Calls hands back a copy of them all.
 */
#include "platform/FakeInputBlocker.h"

namespace platform {

void FakeInputBlocker::Block(bool block)
{
    std::lock_guard<std::mutex> guard(lock_);
    calls_.push_back(block);
}

bool FakeInputBlocker::IsBlocked() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return !calls_.empty() && calls_.back();
}

std::vector<bool> FakeInputBlocker::Calls() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return calls_;
}

}  // namespace platform

#pragma once
// An input blocker for tests: records every call and blocks nothing.

#include "platform/Platform.h"

#include <mutex>
#include <vector>

namespace platform {

class FakeInputBlocker : public IInputBlocker {
public:
    void Block(bool block) override;
    bool IsBlocked() const override;
    // The arguments of every Block call, in order.
    std::vector<bool> Calls() const;

private:
    mutable std::mutex lock_;
    std::vector<bool> calls_;
};

}  // namespace platform

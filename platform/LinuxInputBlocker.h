#pragma once
// Input blocking on Linux: while blocked, keyboard and pointer are grabbed on
// the X display named at construction. Without a display (or when the grab is
// refused) the block is only recorded, with a verbose log line. The simulated
// notebook passes no display: it never takes the user's real input away.

#include "platform/Platform.h"

#include <memory>
#include <mutex>

namespace platform {

class X11InputGrab;

class LinuxInputBlocker : public IInputBlocker {
public:
    explicit LinuxInputBlocker(const wxString& display);
    ~LinuxInputBlocker() override;

    void Block(bool block) override;
    bool IsBlocked() const override;

private:
    mutable std::mutex lock_;
    wxString display_;
    bool blocked_ = false;
    std::unique_ptr<X11InputGrab> grab_;
};

}  // namespace platform

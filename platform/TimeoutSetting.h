#pragma once
// One idle time-out of the machine, kept by whatever governs it there.

#include "platform/MachineSettings.h"

namespace platform {

class ITimeoutSetting {
public:
    virtual ~ITimeoutSetting() = default;
    // Seconds, 0 meaning never; `seconds` is set only when the result is kDone.
    virtual SettingAccess Get(long& seconds) = 0;
    // `seconds` is not negative.
    virtual SettingAccess Set(long seconds) = 0;
};

}  // namespace platform

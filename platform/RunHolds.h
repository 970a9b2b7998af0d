#pragma once
// What a run holds on a Linux machine until the program ends: logind's lock
// on the lid switch, and the idle inhibitors that keep the system and the
// display awake (IdleInhibitor.h). Each is taken once and kept; asking again
// for one that is held changes nothing.

#include "platform/IdleInhibitor.h"
#include "platform/MachineSettings.h"

#include <memory>

namespace platform {

class LinuxRunHolds : public IRunHolds {
public:
    bool HoldLidSwitch() override;
    bool RequireSystemAndDisplay() override;

private:
    std::unique_ptr<LogindLock> lid_;
    std::unique_ptr<IdleInhibitor> awake_;
};

// The simulated notebook has neither a lid nor a desktop: both are held at once.
class SimulatedRunHolds : public IRunHolds {
public:
    bool HoldLidSwitch() override { return true; }
    bool RequireSystemAndDisplay() override { return true; }
};

}  // namespace platform

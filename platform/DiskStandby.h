#pragma once
// How long the rotating disks of a Linux machine idle before they spin down:
// the drive's own standby timer, set with hdparm -S. A drive cannot tell its
// timer, and forgets it when it loses power, so the value set is kept in a
// record together with the boot it belongs to; a record of an earlier boot
// tells nothing. Disks that do not rotate (flash, virtual or removable
// devices) have no such timer: without a rotating disk the time-out is not
// supported.

#include "platform/CommandRunner.h"
#include "platform/Platform.h"
#include "platform/PrivilegedHelper.h"
#include "platform/TimeoutSetting.h"

#include <vector>

#include <unistd.h>

namespace platform {

struct DiskPaths {
    wxString blockDevices = "/sys/block";
    wxString deviceFolder = "/dev";
    wxString bootId = "/proc/sys/kernel/random/boot_id";
    wxString record = UserStateFile("disk-standby.ini");
};

class DiskStandby : public ITimeoutSetting {
public:
    // `run` runs hdparm; without root's rights (`elevated` false) the
    // privileged helper runs it.
    explicit DiskStandby(DiskPaths paths = DiskPaths(), CommandRunner run = &RunAndCapture,
                         bool elevated = ::geteuid() == 0, PrivilegedHelper helper = PrivilegedHelper());

    // kFailed (logged) while no value was set in this boot.
    SettingAccess Get(long& seconds) override;
    // Sets every rotating disk; kFailed when one of them refused.
    SettingAccess Set(long seconds) override;

    // The rotating disks, in the order of their names ("sda", "sdb").
    std::vector<wxString> RotatingDisks() const;

    // The drive's timer code for a time-out (0 off, 1-240 in steps of 5 s,
    // 241-251 in steps of 30 min), rounded up so that no disk stops sooner
    // than asked, and the seconds a code stands for.
    static int StandbyCode(long seconds);
    static long CodeSeconds(int code);

private:
    wxString BootId() const;

    bool SetDisk(const wxString& disk, int code);

    DiskPaths paths_;
    CommandRunner run_;
    bool elevated_;
    PrivilegedHelper helper_;
};

}  // namespace platform

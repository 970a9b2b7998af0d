#pragma once
// The write-cache policies of a disk, as the kernel keeps them below
// /sys/block/<disk>:
//   write caching    queue/write_cache: "write back" (the kernel lets the
//                    disk cache writes and flushes them) or "write through"
//   power protection the kernel treats the cache as safe from power loss
//                    and sends no flushes: the disk itself caches
//                    (device/scsi_disk/*/cache_type "write back...") while
//                    queue/write_cache was set to "write through"
// Each is Default where the kernel keeps no such setting for the disk.

#include <wx/string.h>

namespace platform {

enum class DiskPolicySetting { Default, Enabled, Disabled };

struct DiskCachePolicy {
    DiskPolicySetting writeCache = DiskPolicySetting::Default;
    DiskPolicySetting powerProtected = DiskPolicySetting::Default;
};

// False when <sys>/block has no folder of that name (or the name is not
// one): the disk is not there to ask.
bool ReadDiskCachePolicy(const wxString& sys, const wxString& kernelName, DiskCachePolicy& policy);

}  // namespace platform

#include "platform/DiskCachePolicy.h"

#include "platform/SysTree.h"

#include <wx/dir.h>

namespace platform {

namespace {

const char* const kWriteBack = "write back";
const char* const kWriteThrough = "write through";

// The cache type the disk reports of itself; empty for disks that are no
// SCSI disks (NVMe, memory cards).
wxString DeviceCacheType(const wxString& diskFolder)
{
    const wxString scsiDisk = diskFolder + "/device/scsi_disk";
    for (const wxString& entry : TreeEntries(scsiDisk)) {
        const wxString type = ReadTreeAttribute(scsiDisk + "/" + entry + "/cache_type");
        if (!type.empty())
            return type;
    }
    return wxString();
}

}  // namespace

bool ReadDiskCachePolicy(const wxString& sys, const wxString& kernelName, DiskCachePolicy& policy)
{
    policy = DiskCachePolicy();
    const wxString folder = sys + "/block/" + kernelName;
    if (!IsTreeEntryName(kernelName) || !wxDir::Exists(folder))
        return false;
    const wxString kernelCache = ReadTreeAttribute(folder + "/queue/write_cache");
    if (kernelCache == kWriteBack)
        policy.writeCache = DiskPolicySetting::Enabled;
    else if (kernelCache == kWriteThrough)
        policy.writeCache = DiskPolicySetting::Disabled;

    const wxString deviceCache = DeviceCacheType(folder);
    if (policy.writeCache != DiskPolicySetting::Default && !deviceCache.empty())
        policy.powerProtected = deviceCache.StartsWith(kWriteBack) && policy.writeCache == DiskPolicySetting::Disabled
                                    ? DiskPolicySetting::Enabled
                                    : DiskPolicySetting::Disabled;
    return true;
}

}  // namespace platform

/*
 * Fills the device lists by walking sysfs classes below root_. Each drm entry named card plus
 * digits that has a device folder becomes an Adapter, and each video4linux entry adds the content
 * of its name file. An adapter's description comes from the PCI id database below the root. Where
 * the database does not know it, the description is built from the driver link name and the ids.
 */
#include "sysdesc/DeviceInfo.h"

#include "platform/PciIds.h"
#include "platform/SysTree.h"

#include <wx/log.h>
#include <wx/filefn.h>
#include <wx/regex.h>

namespace {

// A size file of the driver in bytes, in MB (the low 20 bits dropped).
int MegabytesAt(const wxString& path)
{
    wxULongLong_t bytes = 0;
    if (!platform::ReadTreeAttribute(path).ToULongLong(&bytes))
        return 0;
    // Bytes shifted right by 20: 8589934592 gives 8192; an unreadable or non-numeric file gives 0.
    return static_cast<int>(bytes >> 20);
}

}  // namespace

void GraphicsInfo::Vista_Get()
{
    const wxString drm = root_ + "/sys/class/drm";
    // Matches card0 but not connector entries such as card0-DP-1.
    const wxRegEx card("^card[0-9]+$");
    for (const wxString& name : platform::TreeEntries(drm)) {
        const wxString device = drm + "/" + name + "/device";
        if (!card.Matches(name) || !wxDirExists(device))
            continue;
        Adapter adapter;
        const wxString vendor = platform::ReadTreeAttribute(device + "/vendor");
        const wxString product = platform::ReadTreeAttribute(device + "/device");
        adapter.description = wxString::FromUTF8(
            platform::PciDeviceNameBelow(root_.utf8_string(), vendor.utf8_string(), product.utf8_string()));
        if (adapter.description.empty()) {
            // Named by its driver and ids where the database does not know it.
            const wxString driver = platform::TreeLinkName(device + "/driver");
            adapter.description = (driver.empty() ? wxString("Display adapter") : driver) + " (" +
                                  vendor.AfterFirst('x') + ":" + product.AfterFirst('x') + ")";
        }
        adapter.dedicatedVideoMemory = MegabytesAt(device + "/mem_info_vram_total");
        adapter.sharedSystemMemory = MegabytesAt(device + "/mem_info_gtt_total");
        // An adapter counts as discrete when its driver reports a nonzero VRAM total.
        adapter.discrete = adapter.dedicatedSystemMemory == 0 && adapter.dedicatedVideoMemory != 0;
        adapters_.push_back(adapter);
        // Set by each adapter found; with none, ok_ stays false and the log line below is written.
        ok_ = true;
    }
    if (!ok_)
        wxLogVerbose("%s: no display adapter in %s", "GraphicsInfo::Vista_Get", drm);
}

void HDVideoCaptureInfo::Get()
{
    const wxString video = root_ + "/sys/class/video4linux";
    if (!wxDirExists(video)) {
        wxLogVerbose("%s: no video capture devices in %s", "HDVideoCaptureInfo::Get", video);
        return;
    }
    for (const wxString& device : platform::TreeEntries(video)) {
        const wxString name = platform::ReadTreeAttribute(video + "/" + device + "/name");
        // Every entry counts; a missing or empty name file gives "UnspecifiedName".
        names_.Add(name.empty() ? wxString("UnspecifiedName") : name);
    }
}

#include "platform/DiskStandby.h"

#include "platform/KeyValueFile.h"
#include "platform/PowerSupplies.h"
#include "platform/SysTree.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>

namespace platform {

namespace {

constexpr int kHdparmTimeoutMs = 30000;

wxString Attribute(const wxString& folder, const wxString& name)
{
    return ReadTreeAttribute(wxFileName(folder, name).GetFullPath());
}

}  // namespace

DiskStandby::DiskStandby(DiskPaths paths, CommandRunner run, bool elevated, PrivilegedHelper helper)
    : paths_(std::move(paths)), run_(std::move(run)), elevated_(elevated), helper_(std::move(helper))
{
}

bool DiskStandby::SetDisk(const wxString& disk, int code)
{
    if (!elevated_)
        return helper_.Run({"disk-standby", wxString::Format("%d", code), disk}, "DiskStandby::Set");
    wxArrayString argv;
    for (const wxString& arg : {wxString("hdparm"), wxString("-S"), wxString::Format("%d", code),
                                wxFileName(paths_.deviceFolder, disk).GetFullPath()})
        argv.push_back(arg);
    wxArrayString output;
    return RunToSuccess(run_, argv, output, kHdparmTimeoutMs, "DiskStandby::Set");
}

int DiskStandby::StandbyCode(long seconds)
{
    if (seconds <= 0)
        return 0;
    if (seconds <= 240 * 5)
        return static_cast<int>((seconds + 4) / 5);
    return static_cast<int>(std::min(240 + (seconds + 1799) / 1800, 251L));
}

long DiskStandby::CodeSeconds(int code)
{
    if (code <= 240)
        return code * 5L;
    return (code - 240) * 1800L;
}

std::vector<wxString> DiskStandby::RotatingDisks() const
{
    // A disk of its own hardware has a "device" entry; loop, RAM and mapped
    // devices have none, whatever their "rotational" says.
    std::vector<wxString> disks;
    for (const wxString& name : TreeEntries(paths_.blockDevices)) {
        const wxString folder = wxFileName(paths_.blockDevices, name).GetFullPath();
        if (wxFileName::Exists(wxFileName(folder, "device").GetFullPath()) &&
            Attribute(folder + "/queue", "rotational") == "1" && Attribute(folder, "removable") != "1")
            disks.push_back(name);
    }
    std::sort(disks.begin(), disks.end(), &NaturalLess);
    return disks;
}

wxString DiskStandby::BootId() const
{
    return ReadTreeAttribute(paths_.bootId);
}

SettingAccess DiskStandby::Get(long& seconds)
{
    const std::vector<wxString> disks = RotatingDisks();
    if (disks.empty())
        return SettingAccess::kNotSupported;
    KeyValues record;
    long value = 0;
    if (!ReadKeyValueFile(paths_.record, record))
        return SettingAccess::kFailed;
    if (record["boot"].empty() || record["boot"] != BootId() || record.count(disks[0]) == 0) {
        wxLogVerbose("%s: the disks' standby time-out was not set since the machine started; a disk cannot tell it",
                     "DiskStandby::Get");
        return SettingAccess::kFailed;
    }
    if (!ReadCount(record, disks[0], 0, value, paths_.record))
        return SettingAccess::kFailed;
    seconds = value;
    return SettingAccess::kDone;
}

SettingAccess DiskStandby::Set(long seconds)
{
    const std::vector<wxString> disks = RotatingDisks();
    if (disks.empty())
        return SettingAccess::kNotSupported;
    const int code = StandbyCode(seconds);
    KeyValues record;
    ReadKeyValueFile(paths_.record, record);
    if (record["boot"] != BootId())
        record.clear();
    record["boot"] = BootId();
    bool allSet = true;
    for (const wxString& disk : disks) {
        if (!SetDisk(disk, code)) {
            allSet = false;
            record.erase(disk);
            continue;
        }
        record[disk] = wxString::Format("%ld", CodeSeconds(code));
    }
    if (!wxFileName::Mkdir(wxFileName(paths_.record).GetPath(), 0755, wxPATH_MKDIR_FULL) ||
        !WriteKeyValueFile(paths_.record, record,
                           "The disks' standby time-outs in seconds as last set, and the boot they belong to."))
        allSet = false;
    return allSet ? SettingAccess::kDone : SettingAccess::kFailed;
}

}  // namespace platform

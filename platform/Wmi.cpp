#include "platform/Wmi.h"

#include "platform/SysTree.h"

#include <wx/dir.h>

#include <mutex>

namespace platform {
namespace {

struct Installed {
    std::mutex lock;
    std::unique_ptr<IWmi> wmi;
};

Installed& TheInstalled()
{
    static Installed installed;
    return installed;
}

}  // namespace

wxString WqlClass(const wxString& wql)
{
    const wxString lower = wql.Lower();
    const int from = lower.Find(" from ");
    return from == wxNOT_FOUND ? wxString() : wql.Mid(from + 6).Trim().Trim(false).BeforeFirst(' ');
}

LinuxWmi::LinuxWmi(const wxString& root) : root_(root.EndsWith("/") ? root.Left(root.length() - 1) : root) {}

bool LinuxWmi::Query(const wxString& wql, std::vector<WmiRow>& rows)
{
    const wxString wmiClass = WqlClass(wql).Lower();
    if (wmiClass == "win32_diskdrive")
        rows = DiskDrives();
    else if (wmiClass == "win32_networkadapter")
        rows = NetworkAdapters();
    else
        return false;
    return true;
}

std::vector<WmiRow> LinuxWmi::DiskDrives() const
{
    std::vector<WmiRow> rows;
    const wxString blocks = root_ + "/sys/block";
    for (const wxString& name : TreeEntries(blocks)) {
        const wxString device = blocks + "/" + name + "/device";
        if (!wxDir::Exists(device))
            continue;
        wxULongLong_t sectors = 0;
        ReadTreeAttribute(blocks + "/" + name + "/size").ToULongLong(&sectors);
        WmiRow row;
        row["Name"] = "/dev/" + name;
        row["Index"] = wxString::Format("%zu", rows.size());
        row["Model"] = ReadTreeAttribute(device + "/model");
        row["PNPDeviceID"] = "BLOCK\\" + name;
        row["Size"] = wxString::Format("%llu", static_cast<unsigned long long>(sectors) * 512ULL);
        rows.push_back(row);
    }
    return rows;
}

std::vector<WmiRow> LinuxWmi::NetworkAdapters() const
{
    std::vector<WmiRow> rows;
    const wxString net = root_ + "/sys/class/net";
    for (const wxString& name : TreeEntries(net)) {
        if (name == "lo")
            continue;
        const wxString folder = net + "/" + name;
        WmiRow row;
        row["Name"] = name;
        row["NetConnectionID"] = name;
        row["MACAddress"] = ReadTreeAttribute(folder + "/address").Upper();
        row["NetEnabled"] = ReadTreeAttribute(folder + "/operstate") == "up" ? "true" : "false";
        row["AdapterType"] = wxDir::Exists(folder + "/wireless") ? "Wireless" : "Ethernet";
        rows.push_back(row);
    }
    return rows;
}

IWmi& Wmi()
{
    Installed& installed = TheInstalled();
    std::lock_guard<std::mutex> guard(installed.lock);
    if (!installed.wmi)
        installed.wmi = std::make_unique<LinuxWmi>();
    return *installed.wmi;
}

void InstallWmi(std::unique_ptr<IWmi> wmi)
{
    Installed& installed = TheInstalled();
    std::lock_guard<std::mutex> guard(installed.lock);
    installed.wmi = std::move(wmi);
}

}  // namespace platform

// Network adapters of the Linux management service.
#include "platform/LinuxNetwork.h"
#include "platform/LinuxWmiClasses.h"
#include "platform/SysTree.h"

#include <wx/dir.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <arpa/inet.h>

namespace platform {

namespace {

constexpr unsigned long kInterfaceUp = 0x1;  // IFF_UP of the interface flags
// The value of an interface's "type" attribute for Ethernet; a non-wireless interface gets an
// adapter type only with this value.
constexpr int kArpEthernet = 1;
// AdapterTypeID
constexpr int16_t kEthernetType = 0;
// Checked before the Ethernet type, so a wireless interface is reported as wireless whatever its
// type attribute says.
constexpr int16_t kWirelessType = 9;
// NetConnectionStatus
constexpr int kDisconnected = 0;
constexpr int kConnecting = 1;
constexpr int kConnected = 2;
// ConnectionStatus gives this for an interface that is up but has no link.
constexpr int kMediaDisconnected = 7;

// What Adapters gathers once per interface; both classes use it, so their rows line up by index.
struct Adapter {
    wxString name;         // the kernel's interface name
    wxString folder;       // below /sys/class/net
    long index = 0;        // the interface index
    wxString description;  // the product, as udev's hardware database names it, else the name
    wxString mac;
    bool wireless = false;  // a "wireless" (or "phy80211") entry in its folder
};

// The interfaces of the machine but the loopback, by interface index.
std::vector<Adapter> Adapters(const WmiSources& sources)
{
    std::vector<Adapter> adapters;
    const wxString net = sources.sys + "/class/net";
    for (const wxString& name : TreeEntries(net)) {
        Adapter adapter;
        adapter.name = name;
        adapter.folder = net + "/" + name;
        // The loopback and any interface whose ifindex is not a number are skipped.
        if (name == "lo" || !ReadTreeAttribute(adapter.folder + "/ifindex").ToLong(&adapter.index))
            continue;
        // udev names a network interface "n" plus its index: index 3 reads the file "n3".
        auto udev = UdevProperties(sources, wxString::Format("n%ld", adapter.index));
        // operator[] gives an empty value for a missing key, so without a database model the
        // description is the kernel name, such as "eth0".
        adapter.description = udev["ID_MODEL_FROM_DATABASE"].empty() ? name : udev["ID_MODEL_FROM_DATABASE"];
        // Upper-cased, so "aa:bb:cc:dd:ee:ff" reads as "AA:BB:CC:DD:EE:FF".
        adapter.mac = ReadTreeAttribute(adapter.folder + "/address").Upper();
        adapter.wireless = wxDir::Exists(adapter.folder + "/wireless") || wxDir::Exists(adapter.folder + "/phy80211");
        adapters.push_back(adapter);
    }
    // Folder order is not index order, so the rows are sorted; std::sort keeps no fixed order
    // among equal indexes.
    std::sort(adapters.begin(), adapters.end(), [](const Adapter& a, const Adapter& b) { return a.index < b.index; });
    return adapters;
}

bool IsUp(const Adapter& adapter)
{
    unsigned long flags = 0;
    // The flags are hex text such as "0x1003", and 0x1003 & 0x1 is 1, so the interface is up;
    // unreadable flags count as down.
    return ReadTreeAttribute(adapter.folder + "/flags").ToULong(&flags, 16) && (flags & kInterfaceUp);
}

int ConnectionStatus(const Adapter& adapter)
{
    // An interface that is set down is disconnected whatever its link says.
    if (!IsUp(adapter))
        return kDisconnected;
    const wxString state = ReadTreeAttribute(adapter.folder + "/operstate");
    // Virtual interfaces often keep no state but tell their carrier.
    if (state == "up" || (state == "unknown" && ReadTreeAttribute(adapter.folder + "/carrier") == "1"))
        return kConnected;
    // Any other state, such as "down", "unknown" without carrier, or an unreadable one, counts as
    // media disconnected.
    return state == "dormant" ? kConnecting : kMediaDisconnected;
}

// The IPv6 addresses of /proc/net/if_inet6 ("fe80...0001 02 40 20 80 eth0").
wxArrayString Ipv6Addresses(const WmiSources& sources, const wxString& interfaceName)
{
    wxArrayString addresses;
    wxStringTokenizer lines(ReadTreeFile(sources.proc + "/net/if_inet6"), "\n");
    while (lines.HasMoreTokens()) {
        const wxArrayString fields = wxStringTokenize(lines.GetNextToken(), " \t", wxTOKEN_STRTOK);
        // Field 0 is the address as 32 hex digits and field 5 the interface name; shorter lines
        // and other interfaces are skipped.
        if (fields.size() < 6 || fields[5] != interfaceName || fields[0].length() != 32)
            continue;
        unsigned char bytes[16];
        bool valid = true;
        for (int i = 0; i < 16 && valid; ++i) {
            unsigned long byte = 0;
            // Each pair of hex digits gives one byte, in the order of the address.
            valid = fields[0].Mid(2 * i, 2).ToULong(&byte, 16);
            bytes[i] = static_cast<unsigned char>(byte);
        }
        char text[INET6_ADDRSTRLEN] = {};
        // inet_ntop writes the compact form, so the address with only its last byte set to 1
        // becomes "::1".
        if (valid && ::inet_ntop(AF_INET6, bytes, text, sizeof(text)))
            addresses.Add(text);
    }
    return addresses;
}

WmiValue ListOrNull(const wxArrayString& texts)
{
    // An empty list becomes NULL rather than an empty array.
    return texts.empty() ? WmiValue() : WmiValue::StringArray(texts);
}

std::vector<WmiRow> NetworkAdapters(const WmiSources& sources)
{
    std::vector<WmiRow> rows;
    for (const Adapter& adapter : Adapters(sources)) {
        // Physical means the interface has a "device" entry in its folder.
        const bool physical = wxDir::Exists(adapter.folder + "/device");
        long type = 0;
        long speed = 0;
        // An unreadable type leaves 0, which matches neither branch below, so AdapterType stays
        // NULL.
        ReadTreeAttribute(adapter.folder + "/type").ToLong(&type);
        WmiRow row;
        // The index as text, such as "3" for index 3.
        row["DeviceID"] = WmiValue::String(wxString::Format("%ld", adapter.index));
        row["Index"] = WmiValue::Int32(static_cast<int32_t>(adapter.index));
        row["InterfaceIndex"] = WmiValue::Int32(static_cast<int32_t>(adapter.index));
        row["Name"] = WmiValue::String(adapter.description);
        row["Description"] = WmiValue::String(adapter.description);
        row["NetConnectionID"] = WmiValue::String(adapter.name);
        row["MACAddress"] = TextOrNull(adapter.mac);
        if (adapter.wireless) {
            row["AdapterType"] = WmiValue::String("Wireless");
            row["AdapterTypeID"] = WmiValue::Int16(kWirelessType);
        } else if (type == kArpEthernet) {
            row["AdapterType"] = WmiValue::String("Ethernet 802.3");
            row["AdapterTypeID"] = WmiValue::Int16(kEthernetType);
        }
        row["NetEnabled"] = WmiValue::Bool(IsUp(adapter));
        row["NetConnectionStatus"] = WmiValue::Int32(ConnectionStatus(adapter));
        row["PhysicalAdapter"] = WmiValue::Bool(physical);
        // Megabits per second in the kernel, bits per second (a 64-bit number, as text) here.
        if (ReadTreeAttribute(adapter.folder + "/speed").ToLong(&speed) && speed > 0)
            row["Speed"] = WmiValue::String(wxString::Format("%lld", static_cast<long long>(speed) * 1000000LL));
        // The last part of the driver link's target; NULL when there is no such link.
        row["ServiceName"] = TextOrNull(TreeLinkName(adapter.folder + "/device/driver"));
        rows.push_back(row);
    }
    return rows;
}

std::vector<WmiRow> NetworkAdapterConfigurations(const WmiSources& sources)
{
    std::vector<WmiRow> rows;
    // Read once and searched for each adapter.
    const wxString routes = ReadTreeFile(sources.proc + "/net/route");
    for (const Adapter& adapter : Adapters(sources)) {
        wxArrayString addresses;
        // Without addressOf no IPv4 address is listed, only IPv6 ones.
        const wxString ipv4 = sources.addressOf ? sources.addressOf(adapter.name) : wxString();
        if (!ipv4.empty())
            addresses.Add(ipv4);
        for (const wxString& ipv6 : Ipv6Addresses(sources, adapter.name))
            addresses.Add(ipv6);
        wxArrayString gateways;
        // At most one gateway per adapter: the one on its default route.
        const wxString gateway = LinuxNetwork::DefaultGateway(routes, adapter.name);
        if (!gateway.empty())
            gateways.Add(gateway);
        long mtu = 0;

        WmiRow row;
        row["Index"] = WmiValue::Int32(static_cast<int32_t>(adapter.index));
        row["InterfaceIndex"] = WmiValue::Int32(static_cast<int32_t>(adapter.index));
        row["Description"] = WmiValue::String(adapter.description);
        row["MACAddress"] = TextOrNull(adapter.mac);
        // True when any address was found, IPv4 or IPv6.
        row["IPEnabled"] = WmiValue::Bool(!addresses.empty());
        row["IPAddress"] = ListOrNull(addresses);
        row["DefaultIPGateway"] = ListOrNull(gateways);
        // An unreadable MTU leaves the column NULL.
        if (ReadTreeAttribute(adapter.folder + "/mtu").ToLong(&mtu))
            row["MTU"] = WmiValue::Int32(static_cast<int32_t>(mtu));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

// Built once on the first call. GUID and SettingID are listed, but no builder sets them, so
// ExecQuery's NULL fill always gives them NULL.
const std::vector<LinuxWmiClass>& LinuxWmiNetworkClasses()
{
    static const std::vector<LinuxWmiClass> classes = {
        {"Win32_NetworkAdapter",
         PropertyNames({"DeviceID", "Index", "InterfaceIndex", "Name", "Description", "NetConnectionID", "MACAddress",
                        "AdapterType", "AdapterTypeID", "NetEnabled", "NetConnectionStatus", "PhysicalAdapter", "Speed",
                        "ServiceName", "GUID"}),
         &NetworkAdapters},
        {"Win32_NetworkAdapterConfiguration",
         PropertyNames({"Index", "InterfaceIndex", "Description", "MACAddress", "IPEnabled", "IPAddress",
                        "DefaultIPGateway", "MTU", "SettingID"}),
         &NetworkAdapterConfigurations},
    };
    return classes;
}

}  // namespace platform

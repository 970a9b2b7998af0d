/*
 * Answers three management classes from the simulated folder and passes every other query to the
 * Linux machine's services. ConnectServer wraps whatever the Linux locator connects to. ExecQuery
 * parses the WQL, looks the class up in a static table and builds that class's rows afresh from
 * the folder. WqlQuery::Select then picks the properties and rows the query asks for from that
 * full set. Because rows are rebuilt on every query, changes to network.ini or to the by-label
 * folder show at the next query.
 */
#include "platform/SimulatedWmi.h"

#include "platform/LinuxWmi.h"
#include "platform/LinuxWmiClasses.h"
#include "platform/SimulatedSettings.h"
#include "platform/WqlQuery.h"

#include <wx/dir.h>
#include <wx/filename.h>

namespace platform {

namespace {

// The notebook's adapter has the interface index of a laptop's first
// wireless card.
constexpr int32_t kInterfaceIndex = 3;
constexpr int16_t kWirelessAdapterType = 9;
constexpr int32_t kConnected = 2;
constexpr int32_t kMediaDisconnected = 7;

// A class the notebook answers itself: the property names a query may select, and a function that
// builds all its rows from the folder.
struct SimulatedClass {
    const char* name;
    wxArrayString properties;
    std::vector<WmiRow> (*rows)(const wxString& folder);
};

// One row when the notebook has an adapter, whether up or down; the link state picks kConnected or
// kMediaDisconnected.
std::vector<WmiRow> NetworkAdapters(const wxString& folder)
{
    const WirelessLink link = SimulatedNetwork(folder).Link();
    if (link.state == WirelessLink::State::kNone)
        return {};
    WmiRow row;
    row["InterfaceIndex"] = WmiValue::Int32(kInterfaceIndex);
    row["NetConnectionID"] = WmiValue::String(link.name);
    row["AdapterType"] = WmiValue::String("Wireless");
    row["AdapterTypeID"] = WmiValue::Int16(kWirelessAdapterType);
    row["NetEnabled"] = WmiValue::Bool(true);
    row["NetConnectionStatus"] =
        WmiValue::Int32(link.state == WirelessLink::State::kUp ? kConnected : kMediaDisconnected);
    return {row};
}

// InterfaceIndex matches the adapter row's, so a caller can join the two classes on it. IPAddress
// and DefaultIPGateway are left out rather than given as empty arrays when the link has no value
// for them.
std::vector<WmiRow> NetworkAdapterConfigurations(const wxString& folder)
{
    const WirelessLink link = SimulatedNetwork(folder).Link();
    if (link.state == WirelessLink::State::kNone)
        return {};
    WmiRow row;
    row["InterfaceIndex"] = WmiValue::Int32(kInterfaceIndex);
    row["IPEnabled"] = WmiValue::Bool(!link.address.empty());
    if (!link.address.empty())
        row["IPAddress"] = WmiValue::StringArray(wxArrayString(1, &link.address));
    if (!link.gateway.empty())
        row["DefaultIPGateway"] = WmiValue::StringArray(wxArrayString(1, &link.gateway));
    return {row};
}

// Each entry below disk/by-label becomes one row: files and folders, hidden ones included, links
// not followed. DeviceID is the entry's full path and Label its decoded name. Without that folder
// there are no rows, and rows come in the order wxDir lists them.
std::vector<WmiRow> Volumes(const wxString& folder)
{
    std::vector<WmiRow> rows;
    const wxString byLabel = wxFileName(folder + "/disk/by-label", "").GetPath();
    if (!wxDir::Exists(byLabel))
        return rows;
    wxDir labels(byLabel);
    wxString name;
    for (bool more = labels.IsOpened() && labels.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS |
                                                                                     wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
         more; more = labels.GetNext(&name)) {
        WmiRow row;
        row["DeviceID"] = WmiValue::String(byLabel + "/" + name);
        row["Label"] = TextOrNull(DecodeUdevName(name));
        rows.push_back(row);
    }
    return rows;
}

const std::vector<SimulatedClass>& SimulatedClasses()
{
    // A function-local static, built once; Find hands out pointers into it, and they stay valid
    // for the whole run.
    static const std::vector<SimulatedClass> classes = {
        {"Win32_NetworkAdapter",
         PropertyNames({"InterfaceIndex", "NetConnectionID", "AdapterType", "AdapterTypeID", "NetEnabled",
                        "NetConnectionStatus"}),
         &NetworkAdapters},
        {"Win32_NetworkAdapterConfiguration",
         PropertyNames({"InterfaceIndex", "IPEnabled", "IPAddress", "DefaultIPGateway"}), &NetworkAdapterConfigurations},
        {"Win32_Volume", PropertyNames({"DeviceID", "Label"}), &Volumes},
    };
    return classes;
}

const SimulatedClass* Find(const wxString& name)
{
    // Class names compare without case, so "win32_volume" finds Win32_Volume.
    for (const SimulatedClass& wmiClass : SimulatedClasses())
        if (name.CmpNoCase(wmiClass.name) == 0)
            return &wmiClass;
    return nullptr;
}

class SimulatedWmiServices : public IWmiServices {
public:
    SimulatedWmiServices(const wxString& folder, std::unique_ptr<IWmiServices> machine)
        : folder_(folder), machine_(std::move(machine))
    {
    }

    long ExecQuery(const wxString& wql, std::vector<WmiRow>& rows) override
    {
        // What is not a query of the notebook's own classes, a malformed
        // query included, is the machine's to answer.
        WqlQuery query;
        // A query that fails to parse leaves `own` null, so it is forwarded like any foreign
        // class.
        const SimulatedClass* own = query.Parse(wql) == kWmiOk ? Find(query.GetClass()) : nullptr;
        if (!own) {
            // `rows` is cleared before forwarding. Without a machine connection the answer is
            // kWmiInvalidClass with no rows.
            rows.clear();
            return machine_ ? machine_->ExecQuery(wql, rows) : kWmiInvalidClass;
        }
        return query.Select(own->properties, own->rows(folder_), rows);
    }

private:
    wxString folder_;
    std::unique_ptr<IWmiServices> machine_;
};

}  // namespace

SimulatedWmiLocator::SimulatedWmiLocator(const wxString& folder) : folder_(folder) {}

long SimulatedWmiLocator::ConnectServer(const wxString& nameSpace, std::unique_ptr<IWmiServices>& services)
{
    // Reset first, so the caller holds no services when the namespace is refused.
    services.reset();
    std::unique_ptr<IWmiServices> machine;
    const long connected = LinuxWmiLocator().ConnectServer(nameSpace, machine);
    // Only kWmiInvalidNamespace from the Linux locator is passed on. Any other result still yields
    // the simulated services, with `machine` possibly null.
    if (connected == kWmiInvalidNamespace)
        return connected;
    // Without a device tree to answer from, the notebook still has its own classes.
    services = std::make_unique<SimulatedWmiServices>(folder_, std::move(machine));
    return kWmiOk;
}

}  // namespace platform

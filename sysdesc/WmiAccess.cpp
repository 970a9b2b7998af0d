/*
 * Wraps the platform's WMI locator and services. WMIBase connects to ROOT\CIMV2, runs a query,
 * keeps every row of it in an owned enumerator with a read cursor, and turns single properties
 * into text. WMI connects in its constructor and reads the first non-empty value of a property
 * across the rows. HardDiskInfo connects, queries Win32_DiskDrive, copies four properties of each
 * row into parallel arrays, then releases the connection. Connect must come before ExecQuery, and
 * ExecQuery before NextRow yields anything.
 */
#include "sysdesc/WmiAccess.h"

#include "core/NumberText.h"

#include <wx/log.h>

namespace {

// A text passes through the 260-byte buffer of the system's code page
// (UTF-8 here) on its way out: at most 259 bytes, never half a character.
wxString ThroughCodePage(const wxString& text)
{
    constexpr size_t kMaxBytes = 259;
    std::string bytes = text.utf8_string();
    if (bytes.size() > kMaxBytes) {
        size_t cut = kMaxBytes;
        // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut lands on a character's
        // lead byte, which is dropped along with the rest. For example, a 3-byte character at
        // bytes 258 to 260 is cut at 258, leaving 258 bytes.
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.resize(cut);
    }
    return wxString::FromUTF8(bytes);
}

}  // namespace

WMIBase::~WMIBase()
{
    Release();
}

bool WMIBase::Connect()
{
    locator_ = &platform::WmiLocator();
    // On success, ConnectServer fills services_, which ExecQuery needs.
    const long result = locator_->ConnectServer("ROOT\\CIMV2", services_);
    if (result != platform::kWmiOk) {
        wxLogVerbose("Cannot connect to WMI server: %ld", result);
        return false;
    }
    return true;
}

bool WMIBase::ExecQuery(const wxString& query)
{
    wxLogVerbose("Executing WMI Query: %s", query);
    // Without a successful Connect there is nothing to query, and the rows of the earlier query
    // are left in place.
    if (!locator_ || !services_) {
        wxLogVerbose("WMI not initialized: location is NULL");
        return false;
    }
    auto enumerator = std::make_unique<Enumerator>();
    const long result = services_->ExecQuery(query, enumerator->rows);
    // The new enumerator replaces the old one even when the query fails, so the previous rows are
    // gone either way and the cursor restarts at 0.
    enumerator_ = std::move(enumerator);
    if (result != platform::kWmiOk) {
        // Any rows delivered before the failure are dropped, so NextRow reports none.
        enumerator_->rows.clear();
        wxLogVerbose("Failed to execute WMI Query: %s: %ld", query, result);
        return false;
    }
    wxLogVerbose("Done executing WMI Query");
    return true;
}

void WMIBase::Release()
{
    // The locator is only pointed to, not owned, so it is just forgotten. The rows of the last
    // query are kept.
    services_.reset();
    locator_ = nullptr;
}

wxString WMIBase::VariantToString(const platform::WmiRow& row, const wxString& name)
{
    using Type = platform::WmiValue::Type;
    const auto found = row.find(name);
    if (found == row.end())
        return wxString();
    const platform::WmiValue& value = found->second;
    switch (value.GetType()) {
    case Type::String:
        return ThroughCodePage(value.GetString());
    case Type::Int64:
        return wxString::Format("%lld", value.GetInteger());
    case Type::Int32:
        return wxString::Format("%ld", static_cast<long>(value.GetInteger()));
    case Type::Int16:
    case Type::UInt8:
        return wxString::Format("%d", static_cast<int>(value.GetInteger()));
    case Type::Real32:
    case Type::Real64:
        return numbertext::FromDouble(value.GetReal());
    case Type::Bool:
        return value.GetBool() ? "true" : "false";
    case Type::StringArray:
        // Only the first element of a string array is used; an empty array gives empty text.
        return value.GetStrings().empty() ? wxString() : ThroughCodePage(value.GetStrings()[0]);
    case Type::Null:
        // Null falls through to empty text, the same as a missing property.
        break;
    }
    return wxString();
}

bool WMIBase::ProcessResults()
{
    // The base has nothing to collect and reports failure; subclasses override it.
    return false;
}

bool WMIBase::NextRow(platform::WmiRow& row)
{
    if (!enumerator_ || enumerator_->next >= enumerator_->rows.size())
        return false;
    row = enumerator_->rows[enumerator_->next++];
    return true;
}

void WMIBase::ResetRows()
{
    if (enumerator_)
        enumerator_->next = 0;
}

WMI::WMI()
{
    // A failed connection also clears both pointers, so every later ExecQuery fails on the null
    // check.
    connected_ = Connect();
    if (!connected_)
        Release();
}

wxString WMI::GetProperty(const wxString& name)
{
    platform::WmiRow row;
    while (NextRow(row)) {
        const wxString value = VariantToString(row, name);
        if (!value.empty()) {
            // Rewinds only when a value is found, so the next call scans the same rows from the
            // start.
            ResetRows();
            return value;
        }
    }
    return wxString();
}

void HardDiskInfo::Get()
{
    // ok_ is set only when connect, query and processing all succeed. The override below always
    // returns true, so success rests on the first two.
    if (Connect() && ExecQuery("SELECT * from Win32_DiskDrive")) {
        if (ProcessResults())
            ok_ = true;
        else
            wxLogVerbose("Error while collecting HardDiskInfo via WMI");
    }
    // Released in every case, connected or not; the collected arrays stay.
    Release();
}

bool HardDiskInfo::ProcessResults()
{
    platform::WmiRow row;
    while (NextRow(row)) {
        // Each row adds one entry to all four arrays, even empty text, so index i names the same
        // disk in every array.
        pnpDeviceIds_.Add(VariantToString(row, "PNPDeviceID"));
        names_.Add(VariantToString(row, "Name"));
        indexes_.Add(VariantToString(row, "Index"));
        models_.Add(VariantToString(row, "Model"));
    }
    return true;
}

wxString HardDiskInfo::At(const wxArrayString& list, int i)
{
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[i] : wxString();
}

/*
 * Answers WQL queries on ROOT\CIMV2 from files under the configured trees. ConnectServer checks
 * the namespace and that the /sys tree exists, then hands out a LinuxWmiServices with its own copy
 * of the sources. Each ExecQuery parses the text and finds the class by case-insensitive name. It
 * then has the class build all its rows afresh, fills each property a row left out with NULL and
 * lets the query pick rows and columns. The file also holds helpers that the class tables share:
 * the PNPDeviceID mapping, reading the udev database and decoding udev names.
 */
#include "platform/LinuxWmi.h"

#include "platform/LinuxNetwork.h"
#include "platform/LinuxWmiClasses.h"
#include "platform/SysTree.h"
#include "platform/WqlQuery.h"

#include <wx/dir.h>
#include <wx/tokenzr.h>

#include <cctype>
#include <string>

namespace platform {

namespace {

const wxString kBlockPrefix = "BLOCK\\";

const LinuxWmiClass* FindClass(const wxString& name)
{
    // Storage classes are searched before the network ones, and the first case-insensitive match
    // wins.
    for (const auto* classes : {&LinuxWmiStorageClasses(), &LinuxWmiNetworkClasses()})
        for (const LinuxWmiClass& wmiClass : *classes)
            if (name.CmpNoCase(wmiClass.name) == 0)
                return &wmiClass;
    return nullptr;
}

class LinuxWmiServices : public IWmiServices {
public:
    explicit LinuxWmiServices(const WmiSources& sources) : sources_(sources) {}

    long ExecQuery(const wxString& wql, std::vector<WmiRow>& rows) override
    {
        rows.clear();
        WqlQuery query;
        const long parsed = query.Parse(wql);
        // A parse error code is returned as it is, with rows left empty.
        if (parsed != kWmiOk)
            return parsed;
        const LinuxWmiClass* wmiClass = FindClass(query.GetClass());
        if (!wmiClass)
            return kWmiInvalidClass;
        // Rows are rebuilt on every query, so each answer shows the trees as they are at that
        // moment.
        std::vector<WmiRow> all = wmiClass->rows(sources_);
        for (WmiRow& row : all)
            for (const wxString& property : wmiClass->properties)
                row.emplace(property, WmiValue());
        return query.Select(wmiClass->properties, all, rows);
    }

private:
    WmiSources sources_;
};

}  // namespace

WmiSources::WmiSources() : addressOf(&InterfaceAddress) {}

WmiSources WmiSources::Below(const wxString& root)
{
    // One trailing slash is dropped, so "/tmp/root/" and "/tmp/root" both give "/tmp/root/sys".
    const wxString base = root.EndsWith("/") ? root.Left(root.length() - 1) : root;
    WmiSources sources;
    sources.sys = base + "/sys";
    sources.proc = base + "/proc";
    sources.udev = base + "/run/udev";
    return sources;
}

LinuxWmiLocator::LinuxWmiLocator(WmiSources sources) : sources_(std::move(sources)) {}

long LinuxWmiLocator::ConnectServer(const wxString& nameSpace, std::unique_ptr<IWmiServices>& services)
{
    services.reset();
    wxString normal = nameSpace;
    normal.Replace("/", "\\");
    // Slashes become backslashes and case is ignored, so "root/cimv2" is accepted too.
    if (normal.CmpNoCase("ROOT\\CIMV2") != 0)
        return kWmiInvalidNamespace;
    // services stays empty on each failure because it was reset above.
    if (!wxDir::Exists(sources_.sys))
        return kWmiFailed;
    services = std::make_unique<LinuxWmiServices>(sources_);
    return kWmiOk;
}

wxString PnpDeviceIdOfBlock(const wxString& kernelName)
{
    return kBlockPrefix + kernelName;
}

wxString BlockOfPnpDeviceId(const wxString& pnpDeviceId)
{
    if (!pnpDeviceId.StartsWith(kBlockPrefix))
        return wxString();
    const wxString name = pnpDeviceId.Mid(kBlockPrefix.length());
    // Only a name that IsTreeEntryName accepts is returned, since the result is joined to a folder
    // path; "BLOCK\" alone gives empty.
    return IsTreeEntryName(name) ? name : wxString();
}

wxArrayString PropertyNames(std::initializer_list<const char*> names)
{
    wxArrayString list;
    for (const char* name : names)
        list.Add(name);
    return list;
}

WmiValue TextOrNull(const wxString& text)
{
    return text.empty() ? WmiValue() : WmiValue::String(text);
}

std::map<wxString, wxString> UdevProperties(const WmiSources& sources, const wxString& id)
{
    std::map<wxString, wxString> properties;
    // The id becomes part of a file path, so an id that IsTreeEntryName rejects reads nothing.
    if (!IsTreeEntryName(id))
        return properties;
    wxStringTokenizer lines(ReadTreeFile(sources.udev + "/data/" + id), "\n");
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken();
        // Only "E:KEY=value" lines count. The key ends at the first "=", so "E:A=b=c" maps A to
        // "b=c", and a repeated key keeps its last value.
        if (line.StartsWith("E:") && line.Contains("="))
            properties[line.Mid(2).BeforeFirst('=')] = line.AfterFirst('=');
    }
    return properties;
}

wxString DecodeUdevName(const wxString& escaped)
{
    const std::string in(escaped.utf8_str());
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(in[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(in[i + 3]))) {
            out += static_cast<char>(std::stoi(in.substr(i + 2, 2), nullptr, 16));
            // Skips the "x" and both digits, so "\x20" adds the single byte 0x20.
            i += 3;
        } else {
            out += in[i];
        }
    }
    const wxString decoded = wxString::FromUTF8(out.data(), out.size());
    // Bytes that are not valid UTF-8 are read as Latin-1 instead of giving an empty name.
    return decoded.empty() && !out.empty() ? wxString(out.data(), wxConvISO8859_1, out.size()) : decoded;
}

}  // namespace platform

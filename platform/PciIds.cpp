/*
 * Finds a vendor and device name pair in a pci.ids text file in one forward scan. Both ids are
 * first brought to four lower-case hex digits. Lines without a leading tab change the current
 * vendor. Lines with one tab are matched only while inside the wanted vendor. The scan ends at the
 * first top-level line after that vendor.
 */
#include "platform/PciIds.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace platform {
namespace {

// Four lower-case hex digits, or empty for anything else.
std::string NormalId(std::string id)
{
    // "0x1AF4" becomes "1AF4", then "1af4" below; "0x" alone is left as it is and fails the length
    // check.
    if (id.size() > 2 && id[0] == '0' && (id[1] == 'x' || id[1] == 'X'))
        id = id.substr(2);
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    // "0x12345" keeps five digits after the prefix and is refused, as is "12g4".
    const bool hex = id.size() == 4 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c); });
    return hex ? id : std::string();
}

// The name after "<id>  " of an entry line (its tabs removed), when its id is `id`.
bool EntryName(const std::string& entry, const std::string& id, std::string& name)
{
    // For "8086  Intel Corporation" the id fills the first four characters, two spaces follow, and
    // at least one name character is required.
    if (entry.size() < 7 || entry.compare(0, 4, id) != 0 || entry.compare(4, 2, "  ") != 0)
        return false;
    name = entry.substr(6);
    // Trims a trailing CR left by CRLF files, and trailing spaces.
    while (!name.empty() && (name.back() == '\r' || name.back() == ' '))
        name.pop_back();
    return true;
}

}  // namespace

std::string PciDeviceName(const std::string& databaseFile, const std::string& vendorId, const std::string& deviceId)
{
    const std::string vendor = NormalId(vendorId);
    const std::string device = NormalId(deviceId);
    if (vendor.empty() || device.empty())
        return std::string();
    // A file that cannot be opened fails the first getline, so the result is empty.
    std::ifstream file(databaseFile);
    std::string line;
    std::string vendorName;
    bool inVendor = false;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] != '\t') {
            // The device classes follow the vendors; they start with "C ".
            if (inVendor)
                return std::string();
            inVendor = EntryName(line, vendor, vendorName);
            continue;
        }
        std::string deviceName;
        // line[1] != '\t' skips the two-tab subsystem lines that sit below a device.
        if (inVendor && line.size() > 1 && line[1] != '\t' && EntryName(line.substr(1), device, deviceName))
            return vendorName + " " + deviceName;
    }
    return std::string();
}

std::string PciDeviceNameBelow(const std::string& root, const std::string& vendorId, const std::string& deviceId)
{
    // Root "/" is dropped so the path is "/usr/..." rather than "//usr/..."; "" also yields this
    // machine's paths.
    const std::string base = root == "/" ? std::string() : root;
    // The first database that yields a name wins; the hwdata copy is read only when the first
    // gives nothing.
    for (const char* database : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
        const std::string name = PciDeviceName(base + database, vendorId, deviceId);
        if (!name.empty())
            return name;
    }
    return std::string();
}

}  // namespace platform

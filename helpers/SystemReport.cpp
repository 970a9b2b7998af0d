/*
 * Builds an XML system report from files under a root folder. Build joins the software, hardware
 * and network sections, each made of page and item elements whose attribute texts pass through
 * Escape. The sections read procfs, sysfs, os-release and DMI files through Path, so a non-empty
 * root makes the report describe a copied tree; LANG, the interface addresses and the display
 * helper always come from the running process. A missing file yields empty or zero values rather
 * than an error. The battery page adds the active power policy, using SettingsFacts with the
 * runner and the simulated-machine folder of the settings source.
 */
#include "helpers/SystemReport.h"

#include "helpers/ProgramSupport.h"
#include "platform/PciIds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace programs {
namespace {

// The report's Title attribute, written as it stands.
const char* const kTitle = "SIW SDK 2019 32-bit v9.2.0618";

// Makes text fit inside a double-quoted XML attribute. The apostrophe needs no escaping there,
// because attributes always use double quotes.
std::string Escape(const std::string& text)
{
    std::string escaped;
    for (unsigned char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default:
            // Control characters are not allowed in XML 1.0.
            if (c >= 0x20 || c == '\t')
                escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // A missing folder gives an empty list; the names are sorted so that the numbering of disks,
    // connectors, batteries and interfaces stays stable.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Leading blanks are skipped and parsing stops at the first non-digit, so " 16384000 kB" gives
// 16384000; text that does not parse gives 0.
long long ToNumber(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// <item Property=".." Value="..">children</item>
std::string Item(const std::string& property, const std::string& value, const std::string& children = std::string())
{
    std::string item = "<item Property=\"" + Escape(property) + "\" Value=\"" + Escape(value) + "\"";
    // An element without children is written self-closing.
    return children.empty() ? item + "/>" : item + ">" + children + "</item>";
}

std::string Page(const std::string& title, const std::string& items)
{
    return "<page Title=\"" + Escape(title) + "\">" + items + "</page>";
}

// "Key: value" lines of /proc/meminfo in kB.
std::map<std::string, long long> MemInfo(const std::string& path)
{
    std::map<std::string, long long> values;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            values[line.substr(0, colon)] = ToNumber(line.substr(colon + 1));
    }
    return values;
}

// The blocks of /proc/cpuinfo, one map per logical processor.
std::vector<std::map<std::string, std::string>> CpuInfo(const std::string& path)
{
    std::vector<std::map<std::string, std::string>> processors;
    std::ifstream file(path);
    std::string line;
    std::map<std::string, std::string> current;
    while (std::getline(file, line)) {
        const size_t colon = line.find(':');
        // A blank line, or any line without a colon, ends the current processor's block; several
        // blank lines in a row add no empty blocks.
        if (Trim(line).empty() || colon == std::string::npos) {
            if (!current.empty())
                processors.push_back(current);
            current.clear();
            continue;
        }
        current[Trim(line.substr(0, colon))] = Trim(line.substr(colon + 1));
    }
    // The last block may end without a blank line.
    if (!current.empty())
        processors.push_back(current);
    return processors;
}

// Whole megabytes, rounded down: 16384000 kB gives 16000 MB.
std::string Megabytes(long long kilobytes) { return std::to_string(kilobytes / 1024) + " MB"; }

std::string MemoryText(long long bytes)
{
    // Example: 8589934592 bytes gives "8192 MB (8589934592 bytes)".
    return std::to_string(bytes >> 20) + " MB (" + std::to_string(bytes) + " bytes)";
}

// The name of a display from its EDID block (descriptor 0xFC).
std::string EdidName(const std::string& edid)
{
    // Walks the 18-byte descriptors that start at offset 54 and ends before offset 126; a display
    // name has zero in its first two bytes and tag 0xFC in its fourth. A short block yields no
    // name.
    for (size_t offset = 54; offset + 18 <= std::min<size_t>(edid.size(), 126); offset += 18) {
        if (edid[offset] == 0 && edid[offset + 1] == 0 && static_cast<unsigned char>(edid[offset + 3]) == 0xFC)
            return Trim(edid.substr(offset + 5, 13));
    }
    return std::string();
}

}  // namespace

SystemReport::SystemReport(std::string root, std::string displayHelper, SettingsSource settings)
    : root_(std::move(root)), displayHelper_(std::move(displayHelper)), settings_(std::move(settings))
{
    // Trailing slashes are dropped, and "/" becomes empty, so that Path("/proc") gives "/proc"
    // rather than "//proc"; "/mnt/tree//" becomes "/mnt/tree".
    while (root_.size() > 1 && root_.back() == '/')
        root_.pop_back();
    if (root_ == "/")
        root_.clear();
}

std::string SystemReport::Path(const std::string& inside) const { return root_ + inside; }

std::string SystemReport::Build() const
{
    // The sections are built one after the other into a single string; each call rereads its
    // files.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report Title=\"") + kTitle + "\">" +
           "<software>" + Software() + "</software><hardware>" + Hardware() + "</hardware><network>" + Network() +
           "</network></report>\n";
}

std::string SystemReport::Software() const
{
    std::string name = "Linux";
    std::ifstream release(Path("/etc/os-release"));
    std::string line;
    const std::regex pretty("^PRETTY_NAME=\"?([^\"]*)\"?$");
    std::smatch match;
    while (std::getline(release, line))
        if (std::regex_match(line, match, pretty))
            name = match[1];
    const char* lang = std::getenv("LANG");
    // The encoding suffix is cut off: "de_DE.UTF-8" gives "de_DE". A missing or empty LANG gives
    // "en_US".
    std::string language = lang && *lang ? std::string(lang).substr(0, std::string(lang).find('.')) : "en_US";
    const std::string items = Item("Name", name) + Item("Kernel Version", ReadFirstLine(Path("/proc/sys/kernel/osrelease"))) +
                              Item("Language", language);
    return Page("Operating System", Item("OS Name", name, items));
}

std::string SystemReport::Hardware() const
{
    return Summary() + Motherboard() + Bios() + Processors() + Memory() + Storage() + Video() + Batteries();
}

std::string SystemReport::Summary() const
{
    const auto memory = MemInfo(Path("/proc/meminfo"));
    const long long total = memory.count("MemTotal") ? memory.at("MemTotal") : 0;
    const long long swap = memory.count("SwapTotal") ? memory.at("SwapTotal") : 0;
    return Page("System Summary",
                Item("Memory", "", Item("Physical Memory", Megabytes(total)) + Item("Virtual Memory", Megabytes(total + swap))));
}

std::string SystemReport::Motherboard() const
{
    const std::string dmi = Path("/sys/class/dmi/id/");
    return Page("Motherboard", Item("Summary", "", Item("Manufacturer", ReadFirstLine(dmi + "board_vendor")) +
                                                       Item("Model", ReadFirstLine(dmi + "board_name"))));
}

std::string SystemReport::Bios() const
{
    const std::string dmi = Path("/sys/class/dmi/id/");
    return Page("BIOS", Item("BIOS Vendor", ReadFirstLine(dmi + "bios_vendor")) +
                            Item("BIOS Version", ReadFirstLine(dmi + "bios_version")) +
                            Item("BIOS Date", ReadFirstLine(dmi + "bios_date")));
}

std::string SystemReport::Processors() const
{
    const auto logical = CpuInfo(Path("/proc/cpuinfo"));
    std::map<std::string, std::map<std::string, std::string>> packages;
    for (const auto& processor : logical) {
        const auto id = processor.find("physical id");
        // emplace keeps the first logical processor seen for each physical id. Processors without
        // an id all count as package "0".
        packages.emplace(id == processor.end() ? "0" : id->second, processor);
    }
    std::string summaryItems = Item("Number of Logical Processors", std::to_string(logical.size())) +
                               Item("Number of Physical Processors", std::to_string(packages.size()));
    std::string coreCounts;
    std::string cpus;
    int number = 1;
    for (const auto& [id, processor] : packages) {
        const auto field = [&](const char* name) {
            const auto found = processor.find(name);
            return found == processor.end() ? std::string() : found->second;
        };
        // When "cpu cores" is missing, the count of all logical processors stands in for it.
        const std::string cores = field("cpu cores").empty() ? std::to_string(logical.size()) : field("cpu cores");
        const std::string mhz = field("cpu MHz");
        // Rounds the current clock: "2893.204" gives "2893 MHz".
        const std::string clock = mhz.empty() ? "[unknown]" : std::to_string(std::lround(std::atof(mhz.c_str()))) + " MHz";
        // Packages are numbered from 1 in the string order of their physical ids.
        const std::string processorName = "Processor " + std::to_string(number++);
        coreCounts += Item(processorName, "", Item("Number of Cores", cores));
        cpus += Item(processorName, "",
                     Item("CPU Name", field("model name")) + Item("CPU Clock", clock) +
                         Item("Number of Cores", cores, Item("Core #1", "", Item("Speed", clock))));
    }
    return Page("CPU Info", Item("Summary", "", summaryItems) + coreCounts) + Page("CPU", cpus);
}

std::string SystemReport::Memory() const
{
    const auto memory = MemInfo(Path("/proc/meminfo"));
    const long long total = memory.count("MemTotal") ? memory.at("MemTotal") : 0;
    return Page("Memory", Item("Device Locator", "System memory",
                               Item("Capacity", std::to_string(total / 1024) + " MBytes")));
}

std::string SystemReport::Storage() const
{
    std::string items;
    int index = 0;
    const std::string blocks = Path("/sys/block/");
    for (const std::string& name : Entries(blocks)) {
        const std::string folder = blocks + name;
        // Block entries without a device folder are left out of the list.
        if (!IsFolder(folder + "/device"))
            continue;
        // The size file counts 512-byte sectors; the result is decimal gigabytes, rounded down.
        // Example: 1953525168 sectors * 512 = 1000204886016 bytes, giving 1000 GB.
        const long long gigabytes = ToNumber(ReadFirstLine(folder + "/size")) * 512 / 1000000000;
        const std::string model = ReadFirstLine(folder + "/device/model");
        // Only "0" counts as solid state; a missing file reads as a hard disk.
        const bool solid = ReadFirstLine(folder + "/queue/rotational") == "0";
        // Disks are numbered from 0 in name order.
        items += Item("Disk " + std::to_string(index++), model,
                      Item("Removable", ReadFirstLine(folder + "/removable") == "1" ? "Yes" : "No") +
                          Item("Size", std::to_string(gigabytes) + " GB") + Item("Model", model) +
                          Item("Rotational Speed", solid ? "Solid State Device (SSD)" : "Hard Disk Drive") +
                          Item("Drive Letter(s)", "/dev/" + name));
    }
    return Page("Storage Devices", items);
}

std::string SystemReport::Video() const
{
    const std::string drm = Path("/sys/class/drm/");
    const std::string kernel = ReadFirstLine(Path("/proc/sys/kernel/osrelease"));
    const std::regex card("^card[0-9]+$");
    std::string items;
    std::string monitor;
    for (const std::string& name : Entries(drm)) {
        const std::string folder = drm + name;
        // Names like "card0" are adapters; connector entries such as "card0-HDMI-A-1" fail the
        // pattern and are checked as monitors in the next branch.
        if (std::regex_match(name, card) && IsFolder(folder + "/device")) {
            const std::string device = folder + "/device/";
            std::error_code error;
            const std::string driver =
                std::filesystem::read_symlink(device + "driver", error).filename().string();
            const std::string vendor = ReadFirstLine(device + "vendor");
            const std::string product = ReadFirstLine(device + "device");
            std::string description = platform::PciDeviceNameBelow(root_, vendor, product);
            if (description.empty())
                description = (driver.empty() ? "Display adapter" : driver) + " (" +
                              (vendor.size() > 2 ? vendor.substr(2) : vendor) + ":" +
                              (product.size() > 2 ? product.substr(2) : product) + ")";
            // A file that is missing gives 0, shown as "0 MB (0 bytes)".
            const long long vram = ToNumber(ReadFirstLine(device + "mem_info_vram_total"));
            const long long gtt = ToNumber(ReadFirstLine(device + "mem_info_gtt_total"));
            items += Item("Video Adapter", description,
                          Item("Driver Version", kernel) +
                              Item("Memory", "", Item("Dedicated Video Memory", MemoryText(vram)) +
                                                     Item("Dedicated System Memory", MemoryText(0)) +
                                                     Item("Shared System Memory", MemoryText(gtt))));
        } else if (monitor.empty() && ReadFirstLine(folder + "/status") == "connected") {
            std::string mode = ReadFirstLine(folder + "/modes");
            const size_t x = mode.find('x');
            if (x != std::string::npos)
                mode = mode.substr(0, x) + " x " + mode.substr(x + 1);
            std::ifstream file(folder + "/edid", std::ios::binary);
            const std::string edid((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            std::string size;
            // EDID bytes 21 and 22 hold the screen's width and height in centimetres; 0 in either
            // means the size is not given. Example: 34 and 19 give hypot 38.95 / 2.54 = "15.3\"".
            if (edid.size() >= 23 && edid[21] != 0 && edid[22] != 0) {
                const double inches = std::hypot(static_cast<unsigned char>(edid[21]),
                                                 static_cast<unsigned char>(edid[22])) / 2.54;
                char text[32];
                std::snprintf(text, sizeof text, "%.1f\"", inches);
                size = text;
            }
            // The monitor's value is the connector name without its card prefix: "card0-eDP-1"
            // gives "eDP-1".
            monitor = Item("Monitor", name.substr(name.find('-') + 1),
                           Item("Current Resolution", mode) + Item("Model", EdidName(edid)) +
                               (size.empty() ? std::string() : Item("Display Size", size)));
        }
    }
    if (monitor.empty())
        monitor = XDisplayMonitor();
    return Page("Video", items + monitor);
}

std::string SystemReport::XDisplayMonitor() const
{
    // A helper that hangs (a display that never answers) must not hold up
    // the collection for long.
    constexpr int kHelperSeconds = 20;
    std::string output;
    // A helper that fails, times out or is missing leaves the report without a monitor.
    if (displayHelper_.empty() || !CaptureOutput({displayHelper_}, kHelperSeconds, output))
        return std::string();
    std::map<std::string, std::string> values;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = Trim(line.substr(equals + 1));
    }
    if (values["resolution"].empty())
        return std::string();
    std::string size;
    int widthMm = 0, heightMm = 0;
    // The size is in millimetres: "600 x 340" gives hypot 689.6 / 25.4 = "27.2\"".
    if (std::sscanf(values["size"].c_str(), "%d x %d", &widthMm, &heightMm) == 2 && widthMm > 0 && heightMm > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f\"", std::hypot(widthMm, heightMm) / 25.4);
        size = text;
    }
    return Item("Monitor", "X display " + values["display"],
                Item("Current Resolution", values["resolution"]) + Item("Model", "X display " + values["display"]) +
                    (size.empty() ? std::string() : Item("Display Size", size)));
}

std::string SystemReport::Batteries() const
{
    const std::string supplies = Path("/sys/class/power_supply/");
    std::string items;
    std::string life;
    int number = 1;
    for (const std::string& name : Entries(supplies)) {
        const std::string folder = supplies + name + "/";
        if (ReadFirstLine(folder + "type") != "Battery")
            continue;
        // Energy in µWh, or charge in µAh at the design voltage in µV.
        const double voltage = ToNumber(ReadFirstLine(folder + "voltage_min_design")) / 1e6;
        const auto milliwattHours = [&](const char* energy, const char* charge) {
            const std::string value = ReadFirstLine(folder + energy);
            // The energy file wins whenever it has a value; the charge file is read only when it
            // is missing.
            if (!value.empty())
                return ToNumber(value) / 1000;
            return static_cast<long long>(ToNumber(ReadFirstLine(folder + charge)) * voltage / 1000);
        };
        // Battery Life Percent is taken from the first battery in name order only.
        if (life.empty())
            life = ReadFirstLine(folder + "capacity") + " %";
        items += Item("Battery " + std::to_string(number++) + " Properties", name,
                      Item("Manufacturer", ReadFirstLine(folder + "manufacturer")) +
                          Item("Name", ReadFirstLine(folder + "model_name")) +
                          Item("Unique ID", ReadFirstLine(folder + "serial_number")) +
                          Item("Designed Capacity",
                               std::to_string(milliwattHours("energy_full_design", "charge_full_design")) + " mWh") +
                          Item("Fully Charged Capacity",
                               std::to_string(milliwattHours("energy_full", "charge_full")) + " mWh"));
    }
    const std::string policy = ActivePowerPolicy();
    if (items.empty())
        return policy.empty() ? std::string() : Page("Battery and Power Policy", policy);
    return Page("Battery and Power Policy",
                Item("Power Management Properties", "", Item("Battery Life Percent", life)) + items + policy);
}

// The active policy, named by its power profile or governor, with the
// display's settings on battery: Linux keeps one backlight level for both
// power sources, and its desktop dims alike on both.
std::string SystemReport::ActivePowerPolicy() const
{
    // A simulated machine's folder stands in for the root when reading /sys and the services file;
    // the daemon's state file is still read under the root.
    const std::string machine = settings_.simulatedMachine.empty() ? root_ : settings_.simulatedMachine;
    const SettingsFacts facts(machine + "/sys",
                              settings_.simulatedMachine.empty() ? std::string() : machine + "/services.ini",
                              Path("/var/lib/power-profiles-daemon/state.ini"), settings_.run);
    const std::string name = facts.PowerPolicy();
    std::string display;
    const auto onBattery = [&](const char* property, const std::string& value) {
        display += Item(property, "", Item("On Battery", value));
    };
    const int level = facts.BacklightPercent();
    if (level >= 0)
        onBattery("Display brightness", std::to_string(level) + " %");
    // The dimming settings belong to the live desktop, so a simulated machine reports them as
    // unknown.
    const IdleDimming dimming = settings_.simulatedMachine.empty() ? facts.Dimming(settings_.currentDesktops)
                                                                   : IdleDimming();
    if (dimming.known && dimming.dims && dimming.dimmedPercent >= 0)
        onBattery("Dimmed display brightness", std::to_string(dimming.dimmedPercent) + " %");
    // The parsers read the seconds between the last two blanks.
    if (dimming.known && !dimming.dims)
        onBattery("Dim display after", "After 0 seconds");
    else if (dimming.known && dimming.afterSeconds >= 0)
        onBattery("Dim display after", "After " + std::to_string(dimming.afterSeconds) + " seconds");
    if (name.empty() && display.empty())
        return std::string();
    // The policy's item is named after the profile or governor, or "Unknown" when only display
    // settings are known.
    return Item(name.empty() ? "Unknown" : name, "Active", display.empty() ? std::string() : Item("Display", "", display));
}

std::string SystemReport::Network() const
{
    std::map<std::string, std::string> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            // The first IPv4 address listed for each interface is kept; entries without an
            // address, or of other families, are skipped.
            if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET && !addresses.count(entry->ifa_name)) {
                char text[INET_ADDRSTRLEN] = {};
                inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof text);
                addresses[entry->ifa_name] = text;
            }
        }
        freeifaddrs(list);
    }
    std::string items;
    int number = 0;
    for (const std::string& name : Entries(Path("/sys/class/net/"))) {
        // The loopback interface is never listed.
        if (name == "lo")
            continue;
        // Addresses belong to this machine's interfaces; a tree of another
        // root has none of them.
        const auto address = root_.empty() ? addresses.find(name) : addresses.end();
        // Interfaces are numbered from 0 in name order; one without a known address shows 0.0.0.0.
        items += Item("Network Interface " + std::to_string(number++), name,
                      Item("Friendly name", name) +
                          Item("IPv4 Address", address == addresses.end() ? "0.0.0.0" : address->second));
    }
    return Page("Extended Network Information", items);
}

}  // namespace programs

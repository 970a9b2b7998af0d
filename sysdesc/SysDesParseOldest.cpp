/*
 * Parses the oldest report layout. Init stores in x_ one XPath expression per page, item or
 * element, building item paths from their page paths. The queries select through those expressions
 * and turn the found values into counts, megabytes, timeouts or joined text. An empty expression
 * selects nothing and never reaches the document, so each query then gives its "none" answer: -1,
 * 0, false, an empty text or "Unknown". BuildGraphicsNode changes the document by appending a
 * graphics element made from the Video page, which the graphics queries then read.
 */
#include "sysdesc/SysDesParseOldest.h"

#include "core/NumberText.h"

#include <wx/log.h>

#include <set>

SysDesParseSIW_2009_10_02::SysDesParseSIW_2009_10_02(Xml2Document& document) : SysDesParse(document)
{
    // The qualified call runs this class's Init. A virtual call made in a constructor would not
    // reach a derived override anyway.
    SysDesParseSIW_2009_10_02::Init();
}

void SysDesParseSIW_2009_10_02::Init()
{
    // Later paths are built from these section paths, so the sections must be set first.
    x_.hardwareSection = "/sysinfo/report/hardware";
    x_.softwareSection = "/sysinfo/report/software";
    x_.networkSection = "/sysinfo/report/network";
    x_.additional = "/sysinfo/additional";
    x_.summaryPage = x_.hardwareSection + "/page[@Title=\"System Summary\"]";
    x_.cpuPage = x_.hardwareSection + "/page[@Title=\"CPU Info\"]";
    x_.biosPage = x_.hardwareSection + "/page[@Title=\"BIOS\"]";
    x_.batteryPage = x_.hardwareSection + "/page[@Title=\"Battery\"]";
    x_.batteryLifeItem = x_.batteryPage +
                         "/item[@Property=\"Power Management Properties\"]/detail[@Title=\"Power Management "
                         "Properties\"]" +
                         "/item[@Property=\"Battery Life Percent\"]";
    x_.powerPolicyPage = x_.hardwareSection + "/page[@Title=\"Power Policy\"]";
    // The power-policy item paths are built from powerPolicyPage, so it must be set before this
    // call. They must also be rebuilt whenever that page path changes.
    BuildPowerPolicyItems();
    x_.physicalMemoryItem = x_.summaryPage + "/item[@Property=\"Physical Memory\"]";
    x_.memoryCapacityItems =
        x_.hardwareSection +
        "/page[@Title=\"Memory\"]/item[@Property=\"Device Locator\"]/detail/item[@Property=\"Capacity\"]";
    x_.cpuCountItem = x_.cpuPage + "/item[@Property=\"Number of CPU(s)\"]";
    x_.cpuNameItems = x_.cpuPage + "/item[@Property=\"CPU Full Name\"]";
    x_.cpuClockItems = x_.cpuPage + "/item[@Property=\"CPU Clock\"]";
    x_.coreSpeedItems = x_.cpuPage + "/item[@Property=\"Core 0 Speed\"]";
    x_.diskNodes = x_.hardwareSection + "/page[@Title=\"Storage Devices\"]/item/detail";
    x_.diskNameAttribute = "Title";
    x_.writeCacheElements = x_.additional + "/DiskDrivePolicies/Disk/UserWriteCacheSetting";
    x_.cacheProtectionElements = x_.additional + "/DiskDrivePolicies/Disk/CacheIsPowerProtected";
    x_.graphicsElement = x_.additional + "/graphics";
    x_.videoPage = x_.hardwareSection + "/page[@Title=\"Video\"]";
    x_.displayAdapterItems = x_.videoPage + "/item[@Property=\"Display Adapter\"]";
    x_.resolutionItem = x_.videoPage + "/item[@Property=\"Monitor\"]/item[@Property=\"Current Resolution\"]";
    x_.monitorModelItem = x_.videoPage + "/item[@Property=\"Monitor\"]/item[@Property=\"Model\"]";
    x_.displaySizeItem = x_.videoPage + "/item[@Property=\"Monitor\"]/item[@Property=\"Display Size\"]";
    x_.brightnessItem = x_.videoPage + "/item[@Property=\"Monitor\"]/item[@Property=\"Brightness\"]";
    x_.videoCaptureElement = x_.additional + "/HDVideoCapture";
    x_.osPage = x_.softwareSection + "/page[@Title=\"Operating System\"]";
    // Needs osPage, which is set on the line before.
    BuildOsItems();
    x_.motherboardPage = x_.hardwareSection + "/page[@Title=\"Motherboard\"]";
    x_.manufacturerItem = x_.motherboardPage + "/item[@Property=\"Manufacturer\"]";
    x_.modelItem = x_.motherboardPage + "/item[@Property=\"Model\"]";
    x_.networkItems = x_.networkSection + "/page[@Title=\"Network Information\"]/item[@Property=\"Description\"]";
    x_.virtualMemoryItem = x_.hardwareSection + "/page[@Title=\"System Summary\"]/item[@Property=\"Virtual Memory\"]";
    x_.visualEffectsElement = x_.additional + "/VisualEffects/VisualFXSetting";
    x_.desktopCompositionElement = x_.additional + "/VisualEffects/EnableDesktopComposition";
    // With an empty expression, the master volume cannot be found in this layout.
    x_.masterVolumeItem.clear();
}

void SysDesParseSIW_2009_10_02::BuildPowerPolicyItems()
{
    x_.activePolicyItem = x_.powerPolicyPage + "/item[@Value=\"Active\"]";
    x_.sleepItem = x_.activePolicyItem +
                   "/item[@Property=\"Sleep\"]/item[@Property=\"Sleep after\"]/item[@Property=\"Plugged In\"]";
    x_.displayOffItem =
        x_.activePolicyItem +
        "/item[@Property=\"Display\"]/item[@Property=\"Turn off display after\"]/item[@Property=\"Plugged In\"]";
}

void SysDesParseSIW_2009_10_02::BuildOsItems()
{
    x_.osNameItem = x_.osPage + "/item[@Property=\"Name\"]";
    x_.kernelItem = x_.osPage + "/item[@Property=\"Kernel Version\"]";
    x_.languageItem = x_.osPage + "/item[@Property=\"Language\"]";
}

Xml2Node SysDesParseSIW_2009_10_02::Select(const wxString& expression) const
{
    // An empty expression gives an invalid node without querying the document, so clearing an
    // expression turns its query off.
    return expression.empty() ? Xml2Node() : document_.SelectNode(expression);
}

Xml2NodeList SysDesParseSIW_2009_10_02::SelectAll(const wxString& expression) const
{
    return expression.empty() ? Xml2NodeList() : document_.SelectNodes(expression);
}

Xml2Node SysDesParseSIW_2009_10_02::Relative(const Xml2Node& context, const wxString& expression) const
{
    // The expression is evaluated relative to context, so callers pass paths without a leading
    // slash.
    return expression.empty() ? Xml2Node() : document_.XPath(context, expression);
}

wxString SysDesParseSIW_2009_10_02::ValueAt(const wxString& expression) const
{
    const Xml2Node node = Select(expression);
    // Gives an empty text when the item is missing, which callers such as GetPhysicalMemory then
    // treat as "no value".
    return node.IsValid() ? ValueOf(node) : wxString();
}

bool SysDesParseSIW_2009_10_02::HasBattery() { return Exists(x_.batteryPage); }
bool SysDesParseSIW_2009_10_02::HasBatteryLifePercent() { return Exists(x_.batteryLifeItem); }
bool SysDesParseSIW_2009_10_02::HasPowerPolicy() { return Exists(x_.powerPolicyPage); }
bool SysDesParseSIW_2009_10_02::HasCpuCount() { return Exists(x_.cpuCountItem); }
bool SysDesParseSIW_2009_10_02::HasMotherboard() { return Exists(x_.motherboardPage); }
bool SysDesParseSIW_2009_10_02::HasStorage() { return Exists(x_.diskNodes); }
bool SysDesParseSIW_2009_10_02::HasOperatingSystem() { return Exists(x_.osPage); }
bool SysDesParseSIW_2009_10_02::HasBios() { return Exists(x_.biosPage); }
bool SysDesParseSIW_2009_10_02::HasGraphics() { return Exists(x_.graphicsElement); }

bool SysDesParseSIW_2009_10_02::HasHDVideoCapture()
{
    const Xml2Node capture = Select(x_.videoCaptureElement);
    // The element only counts as present when it has at least one child.
    return capture.IsValid() && capture.GetFirstChild().IsValid();
}

wxString SysDesParseSIW_2009_10_02::GetPowerPolicyName()
{
    const Xml2Node policy = Select(x_.activePolicyItem);
    // The policy's name sits in the Property attribute of the item whose Value is "Active".
    return policy.IsValid() ? policy.GetAttribute("Property") : wxString();
}

wxString SysDesParseSIW_2009_10_02::GetCpuName() { return ValueAt(x_.cpuNameItems); }

wxString SysDesParseSIW_2009_10_02::GetCpuClock()
{
    const Xml2Node clock = Select(x_.cpuClockItems);
    // Falls back to the "Core 0 Speed" item when the report has no "CPU Clock" item.
    return clock.IsValid() ? ValueOf(clock) : ValueAt(x_.coreSpeedItems);
}

wxString SysDesParseSIW_2009_10_02::GetMotherboardManufacturer() { return ValueAt(x_.manufacturerItem); }
wxString SysDesParseSIW_2009_10_02::GetMotherboardModel() { return ValueAt(x_.modelItem); }
wxString SysDesParseSIW_2009_10_02::GetOsName() { return ValueAt(x_.osNameItem); }
wxString SysDesParseSIW_2009_10_02::GetKernelVersion() { return ValueAt(x_.kernelItem); }
wxString SysDesParseSIW_2009_10_02::GetOsLanguage() { return ValueAt(x_.languageItem); }
wxString SysDesParseSIW_2009_10_02::GetCurrentResolution() { return ValueAt(x_.resolutionItem); }
wxString SysDesParseSIW_2009_10_02::GetVirtualMemory() { return ValueAt(x_.virtualMemoryItem); }

wxString SysDesParseSIW_2009_10_02::GetVisualEffects()
{
    const Xml2Node element = Select(x_.visualEffectsElement);
    return element.IsValid() ? element.GetContent() : wxString();
}

wxString SysDesParseSIW_2009_10_02::GetDesktopComposition()
{
    const Xml2Node element = Select(x_.desktopCompositionElement);
    return element.IsValid() ? element.GetContent() : wxString();
}

int SysDesParseSIW_2009_10_02::Capacity(int battery, const wxString& property, const char* message) const
{
    const Xml2Node page = Select(x_.batteryPage);
    if (!page.IsValid())
        return 0;
    // "//" reaches the whole document, not only the battery page.
    const Xml2NodeList items = document_.SelectNodes(page, "//item[@Property=\"" + property + "\"]");
    // Out-of-range or negative battery indexes give 0 instead of failing.
    if (battery < 0 || static_cast<size_t>(battery) >= items.GetCount())
        return 0;
    // Lowercasing lets "mWh" in any case pass the unit check.
    const wxString value = ValueOf(items[battery]).Lower();
    if (!value.Contains("mwh")) {
        wxLogMessage(message, value);
        return 0;
    }
    const int lastBlank = value.Find(' ', true);
    // Passes the text up to and including the last blank. For "41440 mwh" the last blank is at
    // index 5, so "41440 " is read. A value without a blank passes an empty text.
    return numbertext::LeadingInt(lastBlank == wxNOT_FOUND ? wxString() : value.Left(lastBlank + 1));
}

int SysDesParseSIW_2009_10_02::GetDesignedCapacity(int battery)
{
    return Capacity(battery, "Designed Capacity", "Battery Capacity not in mWh:  %s");
}

int SysDesParseSIW_2009_10_02::GetFullChargedCapacity(int battery)
{
    return Capacity(battery, "Fully Charged Capacity", "Fully Charged Battery Capacity not in mWh:  %s");
}

wxString SysDesParseSIW_2009_10_02::BatteryIdentity(const Xml2Node& item) const
{
    wxString identity;
    // Each part found adds a blank and its value, so an identity with Manufacturer "M" and Name
    // "N" is " M N". A battery with no parts gives an empty text.
    for (const char* property : {"Manufacturer", "Name", "Unique ID"}) {
        const Xml2Node part = Relative(item, wxString::Format("item[@Property=\"%s\"]", property));
        if (part.IsValid())
            identity << ' ' << ValueOf(part);
    }
    return identity;
}

bool SysDesParseSIW_2009_10_02::GetBatteryIdentities(wxArrayString& identities)
{
    // Takes only the items directly below the battery page. New identities are appended to what
    // the array already holds, and the result is true even when none are found.
    for (const Xml2Node& item : SelectAll(x_.batteryPage.empty() ? wxString() : x_.batteryPage + "/item"))
        identities.Add(BatteryIdentity(item));
    return true;
}

int SysDesParseSIW_2009_10_02::Timeout(const wxString& expression, const wxString& prefix) const
{
    const Xml2Node item = Select(expression);
    // -1 means the item is missing, while 0 can be a real timeout.
    if (!item.IsValid())
        return -1;
    wxString value = ValueOf(item);
    const int seconds = value.Find(" Seconds");
    if (seconds != wxNOT_FOUND)
        value.Truncate(seconds);
    // The false argument replaces only the first occurrence of the prefix.
    value.Replace(prefix, wxString(), false);
    return numbertext::LeadingInt(value);
}

int SysDesParseSIW_2009_10_02::GetSleepAfter() { return Timeout(x_.sleepItem, "Sleep after "); }
int SysDesParseSIW_2009_10_02::GetDisplayOffAfter() { return Timeout(x_.displayOffItem, "Turn off display after "); }

int SysDesParseSIW_2009_10_02::GetPhysicalMemory()
{
    const wxString value = ValueAt(x_.physicalMemoryItem);
    const int blank = value.Find(' ');
    // Only the text before the first blank is read, so "4096 MB" gives 4096. A missing item gives
    // an empty text, which has no blank, so the result is -1.
    return blank == wxNOT_FOUND ? -1 : numbertext::LeadingInt(value.Left(blank));
}

int SysDesParseSIW_2009_10_02::GetMemoryCapacity()
{
    const Xml2NodeList modules = SelectAll(x_.memoryCapacityItems);
    bool added = false;
    int sum = 0;
    for (const Xml2Node& module : modules) {
        if (!module.HasAttribute("Value"))
            continue;
        const wxString value = ValueOf(module);
        // " MBytes" is tried before " MB". In either case only the text before the unit is parsed,
        // so "2048 MBytes" adds 2048.
        int unit = value.Find(" MBytes");
        if (unit == wxNOT_FOUND)
            unit = value.Find(" MB");
        int megabytes = 0;
        if (unit != wxNOT_FOUND && numbertext::WholeInt(value.Left(unit), megabytes)) {
            sum += megabytes;
            added = true;
        }
    }
    // -1 when no module had a readable size, so a sum of 0 is never reported for an empty list.
    return added ? sum : -1;
}

int SysDesParseSIW_2009_10_02::CountFromText(const wxString& part)
{
    int count = 0;
    if (numbertext::WholeInt(part, count))
        return count;
    // A word's position in this table is its number, so "three" gives 3. Numbers above the table's
    // end can only be read from digits.
    static const char* const words[] = {"zero", "one", "two", "three", "four", "five", "six",
                                        "seven", "eight", "nine", "ten", "eleven", "tweleve"};
    const wxString lower = part.Lower();
    for (size_t i = 0; i < WXSIZEOF(words); ++i)
        if (lower == words[i])
            return static_cast<int>(i);
    return -1;
}

int SysDesParseSIW_2009_10_02::CountBefore(const wxString& marker) const
{
    const Xml2Node item = Select(x_.cpuCountItem);
    if (!item.IsValid())
        return -1;
    const wxString value = ValueOf(item);
    const int end = value.Find(marker);
    if (end == wxNOT_FOUND)
        return -1;
    // Searches for the last '/' before the marker, so the count is the piece between that slash
    // and the marker. In "1 Physical Processor / 4 Cores / 8 Logical Processors" with marker "
    // Core", the end is 24, the slash is at 21, and Mid(23, 1) gives "4".
    const int slash = value.Left(end + 1).Find('/', true);
    if (slash == wxNOT_FOUND)
        return -1;
    // Skips the slash and the blank after it. When the marker follows the slash at once, start
    // passes end and an empty text is read.
    const int start = slash + 2;
    return CountFromText(start <= end ? value.Mid(start, end - start) : wxString());
}

int SysDesParseSIW_2009_10_02::GetCoreCount() { return CountBefore(" Core"); }
int SysDesParseSIW_2009_10_02::GetLogicalProcessorCount() { return CountBefore(" Logical Processor"); }

int SysDesParseSIW_2009_10_02::GetPhysicalProcessorCount()
{
    const Xml2Node item = Select(x_.cpuCountItem);
    if (!item.IsValid())
        return -1;
    const wxString value = ValueOf(item);
    const int end = value.Find(" Physical Processor");
    // The physical count comes first in the text, so everything before the marker is read ("1" in
    // the example above).
    return end == wxNOT_FOUND ? -1 : CountFromText(value.Left(end));
}

Xml2NodeList SysDesParseSIW_2009_10_02::FixedDisks() const
{
    Xml2NodeList disks;
    for (const Xml2Node& node : SelectAll(x_.diskNodes)) {
        const wxString name = node.GetAttribute(x_.diskNameAttribute);
        int number = -1;
        // Keeps only nodes whose name is "Disk " followed by a whole non-negative number.
        if (!name.StartsWith("Disk ") || !numbertext::WholeInt(name.AfterFirst(' '), number) || number < 0)
            continue;
        const Xml2Node removable = Relative(node, "item[@Property=\"Removable\"]");
        // A disk without a "Removable" item is left out, as is any disk whose value is not exactly
        // "No".
        if (removable.IsValid() && ValueOf(removable) == "No")
            disks.Add(node);
    }
    return disks;
}

bool SysDesParseSIW_2009_10_02::GetDisks(wxArrayString& disks)
{
    for (const Xml2Node& disk : FixedDisks())
        disks.Add(ValueOf(Relative(disk, "item[@Property=\"Size\"]")) + " " +
                  ValueOf(Relative(disk, "item[@Property=\"Model\"]")));
    return true;
}

bool SysDesParseSIW_2009_10_02::GetSsdDriveLetters(wxArrayString& letters)
{
    for (const Xml2Node& disk : FixedDisks()) {
        const wxString letter = ValueOf(Relative(disk, "item[@Property=\"Drive Letter(s)\"]"));
        // A disk needs both the exact SSD speed text and a non-empty letter value for its letter
        // to be listed.
        if (ValueOf(Relative(disk, "item[@Property=\"Rotational Speed\"]")) == "Solid State Device (SSD)" &&
            !letter.empty())
            letters.Add(letter);
    }
    return true;
}

int SysDesParseSIW_2009_10_02::GetDiskCount()
{
    wxArrayString disks;
    // A fresh array is used so the count is only the fixed disks. This class's GetDisks always
    // returns true, so with it the result is never -1.
    return GetDisks(disks) ? static_cast<int>(disks.size()) : -1;
}

wxString SysDesParseSIW_2009_10_02::DiskPolicy(const wxString& expression, int disk) const
{
    for (const Xml2Node& element : SelectAll(expression)) {
        int index = -1;
        // The disk is matched by the Index attribute of the policy element's parent. The first
        // match wins.
        if (numbertext::WholeInt(element.GetParent().GetAttribute("Index"), index) && index == disk)
            return element.GetContent();
    }
    return kUnknown;
}

wxString SysDesParseSIW_2009_10_02::GetWriteCacheSetting(int disk) { return DiskPolicy(x_.writeCacheElements, disk); }

wxString SysDesParseSIW_2009_10_02::GetCachePowerProtected(int disk)
{
    return DiskPolicy(x_.cacheProtectionElements, disk);
}

bool SysDesParseSIW_2009_10_02::HasAdapterOfKind(const wxString& value) const
{
    const Xml2Node graphics = Select(x_.graphicsElement);
    if (!graphics.IsValid())
        return false;
    for (Xml2Node child = graphics.GetFirstChild(); child.IsValid(); child = child.GetNext()) {
        const Xml2Node discrete = Relative(child, "Discrete");
        // A child without a Discrete element ends the search with false, even if a later child
        // would match.
        if (!discrete.IsValid())
            return false;
        if (discrete.GetContent() == value)
            return true;
    }
    return false;
}

// The content must be exactly "true" or "false". Items built by BuildGraphicsNode hold "Unknown"
// and match neither kind.
bool SysDesParseSIW_2009_10_02::HasDiscreteAdapter() { return HasAdapterOfKind("true"); }
bool SysDesParseSIW_2009_10_02::HasIntegratedAdapter() { return HasAdapterOfKind("false"); }

int SysDesParseSIW_2009_10_02::GetDedicatedVideoMemory()
{
    const Xml2Node graphics = Select(x_.graphicsElement);
    if (!graphics.IsValid())
        return -1;
    int largest = 0;
    bool found = false;
    for (Xml2Node child = graphics.GetFirstChild(); child.IsValid(); child = child.GetNext()) {
        const Xml2Node memory = Relative(child, "DedicatedVideoMemory");
        // Any adapter without the element makes the whole answer -1, not just that adapter.
        if (!memory.IsValid())
            return -1;
        int megabytes = 0;
        if (numbertext::WholeInt(memory.GetContent(), megabytes)) {
            found = true;
            // The result is the largest amount among the adapters, not their sum.
            largest = std::max(largest, megabytes);
        }
    }
    return found ? largest : -1;
}

bool SysDesParseSIW_2009_10_02::GetDisplayAdapters(wxArrayString& adapters)
{
    const Xml2Node graphics = Select(x_.graphicsElement);
    // No graphics element, or an empty one, gives false.
    if (!graphics.IsValid() || !graphics.GetFirstChild().IsValid())
        return false;
    std::set<wxString> names;
    for (Xml2Node child = graphics.GetFirstChild(); child.IsValid(); child = child.GetNext()) {
        const Xml2Node description = Relative(child, "Description");
        // One adapter without a Description gives false, and nothing is added, because names are
        // only copied after the whole walk.
        if (!description.IsValid())
            return false;
        // The set drops repeated descriptions and hands them back in sorted order.
        names.insert(description.GetContent());
    }
    for (const wxString& name : names)
        adapters.Add(name);
    return true;
}

wxString SysDesParseSIW_2009_10_02::GetBiosInfo()
{
    const Xml2Node page = Select(x_.biosPage);
    wxString info;
    // Parts are joined in this order, each preceded by a blank, so the result starts with a blank.
    // When nothing is found, the result is empty.
    for (const char* property : {"BIOS Vendor", "BIOS Version", "Firmware Version", "BIOS Date"}) {
        // "//" finds the item anywhere in the document, with or without a BIOS page.
        const Xml2Node item = document_.XPath(page, wxString::Format("//item[@Property=\"%s\"]", property));
        if (item.IsValid())
            info << ' ' << ValueOf(item);
    }
    return info;
}

Xml2Node SysDesParseSIW_2009_10_02::AppendGraphicsElement()
{
    Xml2Node additional = Select(x_.additional);
    // Each call adds a new graphics element. Without an additional element, an invalid node is
    // returned and nothing is added.
    return additional.IsValid() ? additional.AddChild("graphics") : Xml2Node();
}

void SysDesParseSIW_2009_10_02::AppendGraphicsItem(Xml2Node& graphics, const wxString& description,
                                                   const wxString& discrete, const wxString& video,
                                                   const wxString& system, const wxString& shared)
{
    // The child names written here are the ones the graphics queries look up with Relative.
    Xml2Node item = graphics.AddChild("item");
    item.AddChild("Description", description);
    item.AddChild("Discrete", discrete);
    item.AddChild("DedicatedVideoMemory", video);
    item.AddChild("DedicatedSystemMemory", system);
    item.AddChild("SharedSystemMemory", shared);
}

void SysDesParseSIW_2009_10_02::BuildGraphicsNode()
{
    const Xml2Node page = Select(x_.videoPage);
    if (!page.IsValid())
        return;
    Xml2Node graphics = AppendGraphicsElement();
    // A missing additional element leaves the document unchanged.
    if (!graphics.IsValid())
        return;
    // Only direct children of the Video page whose Property is "Display Adapter" are copied. The
    // adapter's value becomes the Description, and every other field is set to "Unknown".
    for (Xml2Node child = page.GetFirstChild(); child.IsValid(); child = child.GetNext())
        if (child.GetAttribute("Property") == "Display Adapter")
            AppendGraphicsItem(graphics, ValueOf(child), kUnknown, kUnknown, kUnknown, kUnknown);
}

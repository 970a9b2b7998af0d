/*
 * Parsers for the later versions of the outside system-information report, each a class deriving
 * from the previous version. Every constructor runs after its base's and calls its own Init by
 * qualified name, so the XPath expressions in x_ pile up: each version overwrites only those that
 * moved. An expression built from another copies that text when it is built. A version that
 * changes a page must therefore rebuild what depends on it, through BuildCpuItems, BuildOsItems,
 * UseCombinedPowerPage or LookUpDisplayItem. Queries select from the holder's document at each
 * call; the display item is the exception, looked up in Init.
 */
#include "sysdesc/SysDesParseLater.h"

#include "core/NumberText.h"

#include <set>

namespace {

// The page that holds the power policy, and from 2017_09_12 the batteries too, appended to the
// hardware section.
const char* const kCombinedPowerPage = "/page[@Title=\"Battery and Power Policy\"]";

// Puts "; " between texts: {"A", "B"} gives "A; B", and an empty list gives an empty text.
wxString JoinTexts(const wxArrayString& texts)
{
    wxString joined;
    for (size_t i = 0; i < texts.size(); ++i)
        joined << (i == 0 ? "" : "; ") << texts[i];
    return joined;
}

}  // namespace

// ---- SIW 1.1.20110203: processors, adapters and network items move into sub-items.

SysDesParseSIW_2011_02_03::SysDesParseSIW_2011_02_03(Xml2Document& document) : SysDesParseSIW_2009_10_02(document)
{
    // Called by qualified name, so only this version's changes are applied on top of what the base
    // constructors set.
    SysDesParseSIW_2011_02_03::Init();
}

void SysDesParseSIW_2011_02_03::Init()
{
    x_.memoryCapacityItems = x_.hardwareSection +
                             "/page[@Title=\"Memory\"]/item[@Property=\"Device Locator\"]/item[@Property=\"Capacity\"]";
    // cpuCountItem must be set before BuildCpuItems, which builds the processor counts from it.
    x_.cpuCountItem = x_.cpuPage + "/item[@Property=\"Summary\"]";
    x_.coreCountItems = x_.cpuPage + "/item/item[@Property=\"Number of Cores\"]";
    BuildCpuItems();
    x_.diskNodes = x_.hardwareSection + "/page[@Title=\"Storage Devices\"]/item";
    x_.diskNameAttribute = "Property";
    x_.displayAdapterItems = x_.videoPage + "/item[@Property=\"Video Adapter\"]";
    x_.batteryLifeItem =
        x_.powerPolicyPage +
        "/item[@Property=\"Power Management Properties\"]/item[@Property=\"Battery Life Percent\"]";
}

void SysDesParseSIW_2011_02_03::BuildCpuItems()
{
    x_.cpuNameItems = x_.cpuPage + "/item/item[@Property=\"CPU Name\"]";
    x_.cpuClockItems = x_.cpuPage + "/item/item[@Property=\"CPU Clock\"]";
    x_.coreSpeedItems =
        x_.cpuPage + "/item/item[@Property=\"Number of Cores\"]/item[@Property=\"Core #1\"]/item[@Property=\"Speed\"]";
    x_.logicalProcessorsItem = x_.cpuCountItem + "/item[@Property=\"Number of Logical Processors\"]";
    x_.physicalProcessorsItem = x_.cpuCountItem + "/item[@Property=\"Number of Physical Processors\"]";
}

int SysDesParseSIW_2011_02_03::GetCoreCount()
{
    const Xml2NodeList items = SelectAll(x_.coreCountItems);
    if (items.IsEmpty())
        return -1;
    // The cores of every processor are added up, so two processors listing 4 and 6 give 10. A
    // value that is not a whole number adds nothing, and a total of 0 gives -1, as no items do.
    int sum = 0;
    for (const Xml2Node& item : items) {
        int cores = 0;
        if (numbertext::WholeInt(ValueOf(item), cores))
            sum += cores;
    }
    return sum > 0 ? sum : -1;
}

// -1 when the item is missing or its value is not a whole number.
int SysDesParseSIW_2011_02_03::CountAt(const wxString& expression) const
{
    const Xml2Node item = Select(expression);
    int count = -1;
    if (!item.IsValid() || !numbertext::WholeInt(ValueOf(item), count))
        return -1;
    return count;
}

int SysDesParseSIW_2011_02_03::GetLogicalProcessorCount() { return CountAt(x_.logicalProcessorsItem); }
int SysDesParseSIW_2011_02_03::GetPhysicalProcessorCount() { return CountAt(x_.physicalProcessorsItem); }

wxString SysDesParseSIW_2011_02_03::GetCpuName()
{
    wxArrayString names;
    // Items without a Value attribute are skipped rather than listed as empty texts.
    for (const Xml2Node& item : SelectAll(x_.cpuNameItems))
        if (item.HasAttribute("Value"))
            names.Add(ValueOf(item));
    return JoinTexts(names);
}

// A clock the report could not read is taken from the first core's speed of
// the same processor.
wxString SysDesParseSIW_2011_02_03::GetCpuClock()
{
    const Xml2NodeList clocks = SelectAll(x_.cpuClockItems);
    const Xml2NodeList speeds = SelectAll(x_.coreSpeedItems);
    wxArrayString texts;
    // Clocks and speeds are paired by position. Clocks {"2400 MHz", "[unknown]"} with speeds
    // {"2400", "2600"} give "2400 MHz; 2600".
    for (size_t i = 0; i < clocks.GetCount(); ++i) {
        if (!clocks[i].HasAttribute("Value"))
            continue;
        wxString clock = ValueOf(clocks[i]);
        if (clock == "[unknown]" && i < speeds.GetCount() && speeds[i].HasAttribute("Value"))
            clock = ValueOf(speeds[i]);
        texts.Add(clock);
    }
    return JoinTexts(texts);
}

// Passes each adapter name to take once: an adapter whose name was met before is skipped. An item
// with an empty value is named by its child "Name [SIW]". An item without that child ends the walk
// with false, after the earlier adapters were already taken.
template <typename Take>
bool SysDesParseSIW_2011_02_03::ForEachDistinctAdapter(Take take) const
{
    std::set<wxString> met;
    for (const Xml2Node& item : SelectAll(x_.displayAdapterItems)) {
        wxString name = ValueOf(item);
        if (name.empty()) {
            Xml2Node child = item.GetFirstChild();
            while (child.IsValid() && child.GetAttribute("Property") != "Name [SIW]")
                child = child.GetNext();
            if (!child.IsValid())
                return false;
            name = ValueOf(child);
        }
        if (met.insert(name).second)
            take(item, name);
    }
    return true;
}

bool SysDesParseSIW_2011_02_03::GetDisplayAdapters(wxArrayString& adapters)
{
    // Shares the walk with GetDisplayDriverVersions, so the two lists stay at equal positions.
    return ForEachDistinctAdapter([&](const Xml2Node&, const wxString& name) { adapters.Add(name); });
}

bool SysDesParseSIW_2011_02_03::GetDisplayDriverVersions(wxArrayString& versions)
{
    return ForEachDistinctAdapter([&](const Xml2Node& item, const wxString&) {
        const Xml2Node driver = Relative(item, "item[@Property=\"Driver Version\"]");
        // An adapter without a driver version still adds kUnknown, which keeps the two lists at
        // equal positions.
        versions.Add(driver.IsValid() && driver.HasAttribute("Value") ? ValueOf(driver) : wxString(kUnknown));
    });
}

// The report lists each adapter's facts as the siblings that follow its
// "Description" item; adapters that are services rather than devices carry
// the name-resolution facts and are left out.
bool SysDesParseSIW_2011_02_03::GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses)
{
    // Each selected item is an adapter's name. Its facts are read from the siblings up to the next
    // "Description" or "ARP Table".
    for (const Xml2Node& item : SelectAll(x_.networkItems)) {
        wxString address;
        bool dropped = false;
        for (Xml2Node sibling = item.GetNext(); sibling.IsValid() && !dropped; sibling = sibling.GetNext()) {
            const wxString property = sibling.GetAttribute("Property");
            if (property == "Description" || property == "ARP Table")
                break;
            if (property == "IP Address") {
                address = ValueOf(sibling);
                if (address == "0.0.0.0")
                    address = "Disabled";
            }
            // Any of these properties marks a service entry. The flag ends the sibling walk and
            // the entry is not listed.
            dropped = property == "NetBIOS Resolution Uses DNS" || property == "WINS Proxy Enabled" ||
                      property == "IP Routing Enabled" || property == "System Status";
        }
        // Names and addresses are appended together, so they stay at equal positions.
        if (!dropped) {
            names.Add(ValueOf(item));
            addresses.Add(address);
        }
    }
    return true;
}

void SysDesParseSIW_2011_02_03::BuildGraphicsNode()
{
    // An invalid element from AppendGraphicsElement stops the build.
    Xml2Node graphics = AppendGraphicsElement();
    if (!graphics.IsValid())
        return;
    for (const Xml2Node& adapter : SelectAll(x_.displayAdapterItems)) {
        wxString sizes[3];
        int megabytes[3] = {0, 0, 0};
        bool usable = true;
        const char* const properties[3] = {"Dedicated Video Memory", "Dedicated System Memory", "Shared System Memory"};
        // All three memory items must exist and hold a whole number before " MB ". "512 MB (x)"
        // gives 512 and the size text "512"; one failure skips the adapter.
        for (int i = 0; i < 3 && usable; ++i) {
            const Xml2Node memory = Relative(
                adapter, wxString::Format("item[@Property=\"Memory\"]/item[@Property=\"%s\"]", properties[i]));
            const wxString value = ValueOf(memory);
            const int unit = value.Find(" MB ");
            usable = memory.IsValid() && unit != wxNOT_FOUND && numbertext::WholeInt(value.Left(unit), megabytes[i]);
            sizes[i] = value.Left(unit == wxNOT_FOUND ? 0 : unit);
        }
        if (!usable)
            continue;
        // Counts as discrete when there is no dedicated system memory and some dedicated video
        // memory. Sizes 512, 0, 1024 give "true"; sizes 0, 0, 1024 give "false".
        const bool discrete = megabytes[1] == 0 && megabytes[0] > 0;
        AppendGraphicsItem(graphics, ValueOf(adapter), discrete ? "true" : "false", sizes[0], sizes[1], sizes[2]);
    }
}

// ---- SIW 1.1.20110721: summaries move into sub-items; network interfaces are items of their own.

SysDesParseSIW_2011_07_21::SysDesParseSIW_2011_07_21(Xml2Document& document) : SysDesParseSIW_2011_02_03a(document)
{
    SysDesParseSIW_2011_07_21::Init();
}

void SysDesParseSIW_2011_07_21::Init()
{
    x_.physicalMemoryItem = x_.summaryPage + "/item[@Property=\"Memory\"]/item[@Property=\"Physical Memory\"]";
    // Appends to the osPage already set, narrowing it to the OS Name item before BuildOsItems
    // rebuilds the items from it.
    x_.osPage = x_.osPage + "/item[@Property=\"OS Name\"]";
    BuildOsItems();
    x_.manufacturerItem = x_.motherboardPage + "/item[@Property=\"Summary\"]/item[@Property=\"Manufacturer\"]";
    x_.modelItem = x_.motherboardPage + "/item[@Property=\"Summary\"]/item[@Property=\"Model\"]";
    x_.networkItems = x_.networkSection + "/page[@Title=\"Network Information\"]/item";
    x_.virtualMemoryItem = x_.hardwareSection +
                           "/page[@Title=\"System Summary\"]/item[@Property=\"Memory\"]/item[@Property=\"Virtual "
                           "Memory\"]";
}

bool SysDesParseSIW_2011_07_21::GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses)
{
    for (const Xml2Node& item : SelectAll(x_.networkItems)) {
        // Only items whose Property contains "Network Interface " are adapters; the other items of
        // the page are skipped.
        if (!item.GetAttribute("Property").Contains("Network Interface "))
            continue;
        const Xml2Node name = Relative(item, "item[@Property=\"Friendly name\"]");
        const Xml2Node address = Relative(item, "item[@Property=\"IPv4 Address\"]");
        // An interface missing its friendly name or its IPv4 address is left out, so the two lists
        // stay paired.
        if (!name.IsValid() || !address.IsValid())
            continue;
        wxString ipv4 = ValueOf(address).BeforeFirst(' ');
        if (ipv4 == "0.0.0.0")
            ipv4 = "Disabled";
        names.Add(ValueOf(name));
        addresses.Add(ipv4);
    }
    return true;
}

// ---- SIW 1.1.20110921: the operating system is an item of its page.

SysDesParseSIW_2011_09_21::SysDesParseSIW_2011_09_21(Xml2Document& document) : SysDesParseSIW_2011_07_21(document)
{
    SysDesParseSIW_2011_09_21::Init();
}

void SysDesParseSIW_2011_09_21::Init()
{
    // Set from the software section rather than from the previous osPage, so the OS Name narrowing
    // of 2011_07_21 is replaced; BuildOsItems then rebuilds the items.
    x_.osPage = x_.softwareSection + "/page[@Title=\"Operating System\"]/item";
    BuildOsItems();
}

// ---- SIW 1.1.20111029a: the master volume.

SysDesParseSIW_2011_10_29a::SysDesParseSIW_2011_10_29a(Xml2Document& document) : SysDesParseSIW_2011_09_21(document)
{
    SysDesParseSIW_2011_10_29a::Init();
}

void SysDesParseSIW_2011_10_29a::Init()
{
    x_.masterVolumeItem = x_.hardwareSection + "/page[@Title=\"Sound Device\"]/item[@Property=\"Master Volume Level\"]";
}

bool SysDesParseSIW_2011_10_29a::HasMasterVolume() { return Exists(x_.masterVolumeItem); }

int SysDesParseSIW_2011_10_29a::GetMasterVolume()
{
    const Xml2Node item = Select(x_.masterVolumeItem);
    int percent = -1;
    // The value must exist and be a whole number before its first '%': "75%" gives 75, and
    // anything else gives -1.
    if (!item.IsValid() || !item.HasAttribute("Value") || !numbertext::WholeInt(ValueOf(item).BeforeFirst('%'), percent))
        return -1;
    return percent;
}

// ---- SIW 1.1.20120125: the monitor and the display settings on battery.

SysDesParseSIW_2012_01_25::SysDesParseSIW_2012_01_25(Xml2Document& document) : SysDesParseSIW_2011_10_29b(document)
{
    SysDesParseSIW_2012_01_25::Init();
}

void SysDesParseSIW_2012_01_25::Init()
{
    // The page title is now "Sound Devices", so the volume item is set again.
    x_.masterVolumeItem = x_.hardwareSection + "/page[@Title=\"Sound Devices\"]/item[@Property=\"Master Volume Level\"]";
    // These three expressions are relative to the display item, not to the document root;
    // OnBatteryValue applies them with Relative.
    x_.brightnessOnBattery = "item[@Property=\"Display brightness\"]/item[@Property=\"On Battery\"]";
    x_.dimmedBrightnessOnBattery = "item[@Property=\"Dimmed display brightness\"]/item[@Property=\"On Battery\"]";
    x_.dimAfterOnBattery = "item[@Property=\"Dim display after\"]/item[@Property=\"On Battery\"]";
    // The display item is looked up once, now, through activePolicyItem. A later version that
    // moves the policy must look it up again.
    LookUpDisplayItem();
}

void SysDesParseSIW_2012_01_25::LookUpDisplayItem()
{
    // The node is invalid when the active policy has no Display item; the on-battery queries then
    // answer kUnknown.
    displayItem_ = Select(x_.activePolicyItem + "/item[@Property=\"Display\"]");
}

wxString SysDesParseSIW_2012_01_25::ValueOrUnknownAt(const wxString& expression) const
{
    const Xml2Node item = Select(expression);
    // A missing item gives kUnknown. For a present item, kUnknown is also passed as the fallback
    // for a missing Value attribute.
    return item.IsValid() ? item.GetAttribute("Value", kUnknown) : wxString(kUnknown);
}

wxString SysDesParseSIW_2012_01_25::GetDisplaySize() { return ValueOrUnknownAt(x_.displaySizeItem); }
wxString SysDesParseSIW_2012_01_25::GetBrightness() { return ValueOrUnknownAt(x_.brightnessItem); }
wxString SysDesParseSIW_2012_01_25::GetMonitorModel() { return ValueOrUnknownAt(x_.monitorModelItem); }

bool SysDesParseSIW_2012_01_25::OnBatteryValue(const wxString& expression, wxString& value) const
{
    // Returns false and leaves value untouched when the cached display item, or the entry under
    // it, is missing.
    if (!displayItem_.IsValid())
        return false;
    const Xml2Node item = Relative(displayItem_, expression);
    if (!item.IsValid())
        return false;
    value = item.GetAttribute("Value", kUnknown);
    return true;
}

// Finds the run at the end of the value made of digits, blanks, '%' and the two listed characters,
// and returns the first number in that run. "Level 40 %" gives "40", and "a 40 50" also gives
// "40". A run without digits gives an empty text.
wxString SysDesParseSIW_2012_01_25::LastNumber(const wxString& value)
{
    const auto partOfNumber = [](wxUniChar c) {
        return c == ' ' || c == '%' || c == wxUniChar(0xC2) || c == wxUniChar(0xA0) || (c >= '0' && c <= '9');
    };
    size_t start = 0;
    for (size_t i = value.length(); i > 0; --i)
        if (!partOfNumber(value[i - 1])) {
            start = i;
            break;
        }
    while (start < value.length() && !(value[start] >= '0' && value[start] <= '9'))
        ++start;
    size_t end = start;
    while (end < value.length() && value[end] >= '0' && value[end] <= '9')
        ++end;
    return value.Mid(start, end - start);
}

// Takes the text from the second-last blank up to the last one. "Dim after 5 minutes" gives " 5",
// keeping the leading blank; fewer than two blanks give an empty text.
wxString SysDesParseSIW_2012_01_25::BetweenLastBlanks(const wxString& value)
{
    const int last = value.Find(' ', true);
    if (last == wxNOT_FOUND)
        return wxString();
    const int before = value.Left(last).Find(' ', true);
    return before == wxNOT_FOUND ? wxString() : value.Mid(before, last - before);
}

wxString SysDesParseSIW_2012_01_25::GetBrightnessOnBattery()
{
    wxString value;
    // kUnknown when the display item or its on-battery entry is missing; otherwise the entry's
    // last number.
    return OnBatteryValue(x_.brightnessOnBattery, value) ? LastNumber(value) : wxString(kUnknown);
}

wxString SysDesParseSIW_2012_01_25::GetDimmedBrightnessOnBattery()
{
    wxString value;
    return OnBatteryValue(x_.dimmedBrightnessOnBattery, value) ? LastNumber(value) : wxString(kUnknown);
}

wxString SysDesParseSIW_2012_01_25::GetDimAfterOnBattery()
{
    wxString value;
    return OnBatteryValue(x_.dimAfterOnBattery, value) ? BetweenLastBlanks(value) : wxString(kUnknown);
}

// ---- SIW 2013 v4.4.0514: the extended network page.

SysDesParseSIW_2013_05_14::SysDesParseSIW_2013_05_14(Xml2Document& document) : SysDesParseSIW_2013_01_03(document)
{
    SysDesParseSIW_2013_05_14::Init();
}

void SysDesParseSIW_2013_05_14::Init()
{
    // Only the page changes; the inherited network reading now reads the items of the extended
    // page.
    x_.networkItems = x_.networkSection + "/page[@Title=\"Extended Network Information\"]/item";
}

// ---- SIW 2014 v4.8.0427: the processor page is renamed; its summary stays on the old page.

SysDesParseSIW_2014_04_27::SysDesParseSIW_2014_04_27(Xml2Document& document) : SysDesParseSIW_2014_01_30(document)
{
    SysDesParseSIW_2014_04_27::Init();
}

void SysDesParseSIW_2014_04_27::Init()
{
    // Only the processor page moves. BuildCpuItems rebuilds the name, clock and speed items from
    // it, while cpuCountItem keeps the old page, so the processor counts are still read there.
    x_.cpuPage = x_.hardwareSection + "/page[@Title=\"CPU\"]";
    BuildCpuItems();
}

// ---- SIW SDK 2017 v7.2.0420: the power policy shares a page with the battery.

SysDesParseSIW_2017_04_20::SysDesParseSIW_2017_04_20(Xml2Document& document) : SysDesParseSIW_2016_09_28(document)
{
    SysDesParseSIW_2017_04_20::Init();
}

void SysDesParseSIW_2017_04_20::UseCombinedPowerPage()
{
    // The policy items were built from the old page, so they are rebuilt from the new one.
    x_.powerPolicyPage = x_.hardwareSection + kCombinedPowerPage;
    BuildPowerPolicyItems();
}

void SysDesParseSIW_2017_04_20::Init()
{
    UseCombinedPowerPage();
    // The display item was cached through the old policy items, so it is looked up again through
    // the rebuilt ones.
    LookUpDisplayItem();
}

// ---- SIW 2017 v7.6.0912: the batteries move to the shared page, numbered.

SysDesParseSIW_2017_09_12::SysDesParseSIW_2017_09_12(Xml2Document& document) : SysDesParseSIW_2017_04_20(document)
{
    SysDesParseSIW_2017_09_12::Init();
}

void SysDesParseSIW_2017_09_12::Init()
{
    UseCombinedPowerPage();
    // The battery page becomes the combined page too, and the battery life item is built from it.
    x_.batteryPage = x_.hardwareSection + kCombinedPowerPage;
    x_.batteryLifeItem = x_.batteryPage + "/item[@Property=\"Power Management Properties\"]" +
                         "/item[@Property=\"Battery Life Percent\"]";
}

bool SysDesParseSIW_2017_09_12::GetBatteryIdentities(wxArrayString& identities)
{
    // Probes "Battery 1 Properties" to "Battery 49 Properties" one by one, so gaps in the
    // numbering are skipped. Returns true even when no battery is found.
    for (int battery = 1; battery < 50; ++battery) {
        const Xml2Node item =
            Select(x_.batteryPage + wxString::Format("/item[@Property=\"Battery %d Properties\"]", battery));
        if (item.IsValid())
            identities.Add(BatteryIdentity(item));
    }
    return true;
}

// ---- SIW SDK 2019 v9.2.0618: the security settings that the system collects.

SysDesParseSIW_2019_06_18::SysDesParseSIW_2019_06_18(Xml2Document& document) : SysDesParseSIW_2017_09_12(document)
{
    SysDesParseSIW_2019_06_18::Init();
}

void SysDesParseSIW_2019_06_18::Init()
{
    // These elements are the ones that AddTamperProtection and AddWindowsDefender write into
    // "additional", not part of the outside report.
    x_.additional = "/sysinfo/additional";
    x_.tamperElement = x_.additional + "/TamperProtection/Status";
    x_.defenderElement = x_.additional + "/WindowsDefender/Status";
}

wxString SysDesParseSIW_2019_06_18::ContentOrUnknown(const wxString& expression) const
{
    const Xml2Node element = Select(expression);
    // The element's text, such as "Enabled", or kUnknown when the element is missing.
    return element.IsValid() ? element.GetContent() : wxString(kUnknown);
}

wxString SysDesParseSIW_2019_06_18::GetTamperProtection() { return ContentOrUnknown(x_.tamperElement); }
wxString SysDesParseSIW_2019_06_18::GetWindowsDefender() { return ContentOrUnknown(x_.defenderElement); }

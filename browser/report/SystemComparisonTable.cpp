/*
 * Fills a three-column table of system properties: the row name, the tested system's value read
 * through SystemQueries, and a fixed text for the calibration system. AddTo fixes the order of the
 * rows and stores the tbody in rows_. Every AddRow and AddNumberedRow appends to rows_, so they
 * must run after AddTo has set it. Repeated groups (batteries, disks, GPUs and network adapters)
 * number their items from 0, and only item 0 carries calibration text; later items get N/A.
 */
#include "browser/report/SystemComparisonTable.h"

#include "browser/report/ReportMarkup.h"
#include "core/NumberText.h"

#include <algorithm>

namespace {

// The calibration system's values of the first item of a repeated group;
// later items have none.
const char* const kNotAvailable = "N/A";

// Index 0 gets the given text and any later index gets N/A, so a second disk reads N/A in the
// calibration column.
wxString Calibration(int index, const wxString& first)
{
    return index == 0 ? first : wxString(kNotAvailable);
}

// Two non-breaking spaces before the label mark a sub-row of the row above.
wxString Indented(const wxString& label)
{
    return wxString(reportmarkup::kNonBreakingSpace, 2) + label;
}

wxString Milliwatthours(int capacity)
{
    return wxString::Format("%d mWh", capacity);
}

// Reading past the end gives empty text, so a shorter second list leaves blank cells instead of
// failing.
wxString ItemOrEmpty(const wxArrayString& items, size_t index)
{
    return index < items.size() ? items[index] : wxString();
}

wxString UnknownWhenEmpty(const wxString& text)
{
    // An empty value shows as Unknown rather than as an empty cell.
    return text.empty() ? wxString("Unknown") : text;
}

}  // namespace

SystemComparisonTable::SystemComparisonTable(SystemQueries& system, const ReportLabels& labels)
    : system_(system), labels_(labels)
{
}

void SystemComparisonTable::AddTo(Xml2Node body)
{
    using namespace reportmarkup;
    Xml2Node table = AddStandardTable(body);
    AddColumns(table.AddChild("tbody"), {0.28, 0.36, 0.36});
    rows_ = table.AddChild("tbody");
    AddHeader();

    // The rows appear in this order. Each label goes through labels_, while the calibration texts
    // are shown exactly as written.
    AddRow(Kind::kPlain, "BIOS", system_.GetBiosInfo(), "Lenovo ThinkPad T440");
    AddRow(Kind::kPlain, "Motherboard type", system_.GetMotherboardModel(), "20B6CTO1WW");
    AddRow(Kind::kPlain, "CPU", system_.GetCpuName(), "Intel(R) Core(TM) i3-4010U Processor @ 1.70GHz");
    AddRow(Kind::kPlain, "Frequency", system_.GetCpuClock(), "1700 MHz");
    // The capacity is written as an integer followed by MB, for example 8192 MB.
    AddRow(Kind::kPlain, "Memory Size", wxString::Format("%d MB", system_.GetMemoryCapacity()), "4096 MB");
    AddRow(Kind::kPlain, "Monitor", system_.GetMonitorModel() + ", " + system_.GetDisplaySize(),
           "N140FGE-EA2, 13.9\" (31 cm x 17 cm)");
    AddRow(Kind::kIndented, "Resolution", system_.GetCurrentResolution(), "1600 x 900 @ 60 Hz");
    // Resolution and Brightness are indented as parts of the Monitor row.
    AddRow(Kind::kIndented, "Brightness", BrightnessText(system_),
           " Normal: 80%, Dimmed: 50%, Dimmed after  240 seconds");
    AddBatteries();
    AddDisks();
    AddDisplayAdapters();
    AddNetworkAdapters();
    AddRow(Kind::kPlain, "OS TYPE", system_.GetOsName(), "Windows 8.1 x64");
    AddRow(Kind::kPlain, "OS VERSION", system_.GetKernelVersion(), "6.3.9600.17031");
    AddRow(Kind::kPlain, "Virtual Memory", system_.GetVirtualMemory(), "5400 MB Total, 4361 MB Free");
    AddRow(Kind::kPlain, "Visual Effects", UnknownWhenEmpty(system_.GetVisualEffects()),
           "Let Windows choose what's best for my computer");
    AddRow(Kind::kIndented, "Desktop Composition", UnknownWhenEmpty(system_.GetDesktopComposition()), "Enabled");
    AddRow(Kind::kPlain, "Power Policy", system_.GetPowerPolicyName(), "Vantreo Tidewell 2014");
    AddRow(Kind::kPlain, "Tamper Protection", system_.GetTamperProtection(), "Not Available");
    AddRow(Kind::kPlain, "Windows Defender", system_.GetWindowsDefender(), "Disabled");
}

void SystemComparisonTable::AddHeader()
{
    struct Heading {
        const char* label;
        const char* color;  // none for the first
        const char* align;
    };
    // The tested column's blue and the calibration column's red match the colours ScoreChart uses
    // for the same two systems.
    const Heading headings[] = {
        {"System Info", nullptr, "left"},
        {"THIS SYSTEM", "#0070c0", "center"},
        {"CALIBRATION SYSTEM", "#c00000", "center"},
    };
    Xml2Node row = rows_.AddChild("tr");
    for (const Heading& heading : headings) {
        Xml2Node cell = row.AddChild("td");
        Xml2Node font = cell.AddChild("font");
        if (heading.color != nullptr)
            font.AddAttribute("color", heading.color);
        font.AddChild("b", labels_.Get(heading.label));
        cell.AddAttribute("bgcolor", "#bfbfbf");
        cell.AddAttribute("align", heading.align);
    }
}

void SystemComparisonTable::AddRow(Kind kind, const wxString& label, const wxString& tested,
                                   const wxString& calibration)
{
    const wxString text = labels_.Get(label);
    Xml2Node row = rows_.AddChild("tr");
    // The label is looked up in labels_ before it is indented, so the indent is never part of the
    // lookup key.
    row.AddChild("td", kind == Kind::kIndented ? Indented(text) : text).AddAttribute("align", "left");
    row.AddChild("td", tested).AddAttribute("align", "center");
    row.AddChild("td", calibration).AddAttribute("align", "center");
}

void SystemComparisonTable::AddNumberedRow(const wxString& label, int index, const wxString& tested,
                                           const wxString& calibration)
{
    // The label is text, never a format: only the number is formatted.
    Xml2Node row = rows_.AddChild("tr");
    // Numbers are zero-based: the first battery, disk, GPU or adapter is numbered 0.
    row.AddChild("td", labels_.Get(label) + wxString::Format(" %d", index)).AddAttribute("align", "left");
    row.AddChild("td", tested).AddAttribute("align", "center");
    row.AddChild("td", calibration).AddAttribute("align", "center");
}

void SystemComparisonTable::AddBatteries()
{
    wxArrayString identities;
    // Without a battery-life percentage, no battery rows are written at all, whatever identities
    // could be read.
    if (!system_.HasBatteryLifePercent())
        return;
    system_.GetBatteryIdentities(identities);
    for (size_t i = 0; i < identities.size(); ++i) {
        const int index = static_cast<int>(i);
        // Both capacities are read by the battery's index, and both also feed HealthText.
        const int design = system_.GetDesignedCapacity(index);
        const int full = system_.GetFullChargedCapacity(index);
        AddNumberedRow("Battery ", index, identities[i],
                       Calibration(index, "SONY 45N1111 12975SONY45N1111, SANYO 45N1775 17744SANYO45N1775"));
        AddRow(Kind::kIndented, "Design Capacity", Milliwatthours(design), Calibration(index, " 46400 mWh"));
        AddRow(Kind::kIndented, "Full Capacity", Milliwatthours(full), Calibration(index, " 45460 mWh"));
        AddRow(Kind::kIndented, "Battery Health", HealthText(full, design), Calibration(index, " 99%, 97%"));
    }
}

void SystemComparisonTable::AddDisks()
{
    wxArrayString disks;
    system_.GetDisks(disks);
    for (size_t i = 0; i < disks.size(); ++i) {
        const int index = static_cast<int>(i);
        AddNumberedRow("Disk ", index, disks[i],
                       Calibration(index, "500 GB Hitachi HTS725050A7E630, 15 GB SanDisk SSD U110 16GB"));
        // Both cache settings are queried by the disk's index and joined into one cell.
        AddRow(Kind::kIndented, "Policies",
               "Write caching: " + system_.GetWriteCacheSetting(index) +
                   "; Power protected: " + system_.GetCachePowerProtected(index),
               Calibration(index, "Write caching: Default; Power protected: Default"));
    }
}

void SystemComparisonTable::AddDisplayAdapters()
{
    wxArrayString adapters, versions;
    system_.GetDisplayAdapters(adapters);
    system_.GetDisplayDriverVersions(versions);
    for (size_t i = 0; i < adapters.size(); ++i) {
        const int index = static_cast<int>(i);
        AddNumberedRow("GPU", index, adapters[i], Calibration(index, "Intel(R) HD Graphics 4400"));
        // Versions are matched to adapters by position; a missing version leaves an empty cell.
        AddRow(Kind::kIndented, "Driver version", ItemOrEmpty(versions, i), Calibration(index, "10.18.10.3496"));
    }
}

void SystemComparisonTable::AddNetworkAdapters()
{
    wxArrayString names, addresses;
    system_.GetNetworkAdapters(names, addresses);
    for (size_t i = 0; i < names.size(); ++i) {
        const int index = static_cast<int>(i);
        AddNumberedRow("Network", index, names[i], Calibration(index, "Loopback Pseudo-Interface 1"));
        // Addresses pair with names by position; a missing address leaves an empty cell.
        AddRow(Kind::kIndented, "IP", ItemOrEmpty(addresses, i), Calibration(index, " 127.0.0.1"));
    }
}

wxString SystemComparisonTable::BrightnessText(SystemQueries& system)
{
    wxString text = "Normal: " + system.GetBrightnessOnBattery() + "%, ";
    // The parsers keep the blank before the number ("Dim display after" of
    // "After 0 seconds" reads " 0").
    const wxString dimAfter = system.GetDimAfterOnBattery();
    // Trim(false) strips only leading blanks, so " 0" counts as zero. Any other value keeps its
    // blank, so " 240" gives "Dimmed after  240 seconds".
    if (wxString(dimAfter).Trim(false) == "0")
        return text + "Never dimmed";
    return text + "Dimmed: " + system.GetDimmedBrightnessOnBattery() + "%, Dimmed after " + dimAfter + " seconds";
}

wxString SystemComparisonTable::HealthText(int fullCapacity, int designCapacity)
{
    // A design capacity of 0 or below gives N/A, which also keeps the division below from dividing
    // by zero.
    if (designCapacity <= 0)
        return kNotAvailable;
    // Adding 0.5 and then truncating rounds the result. 45460 of 46400 is 97.97; adding 0.5 gives
    // 98.47, shown as 98%. 50000 of 46400 would give 108 and is capped at 100%.
    const double health = static_cast<double>(fullCapacity) / static_cast<double>(designCapacity) * 100.0 + 0.5;
    return wxString::Format("%d%%", std::min(static_cast<int>(health), 100));
}

/*
 * Supplies what the report classes ask for: two label sets, a description of the tested system,
 * and, through FinishedRun.h, a complete result file. Every answer of the system description is a
 * public field, so a test sets a field before building to change what the report sees. Tests own
 * these objects and pass them by reference to the page or table under test.
 */
#pragma once
// Stand-ins for what the report asks of the browser: its labels, the tested
// system's description and a result file of a finished run (FinishedRun.h).

#include "browser/report/ReportLabels.h"
#include "browser/report/SystemQueries.h"
#include "controller/ResultsFile.h"
#include "tests/browser/report/FinishedRun.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <ostream>

// Lets gtest print a wxString in a failed comparison as quoted UTF-8 text. Argument-dependent
// lookup finds it for wxString because both are in the global namespace.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_str() << '"';
}

namespace reporttest {

// German texts for some labels, the English name for the rest.
class GermanLabels : public ReportLabels {
public:
    wxString Get(const wxString& english) const override
    {
        // The map is built on the first call. The keys with a trailing blank, Battery and Disk,
        // are the prefixes of numbered labels, so the blank has to be in the key for the lookup to
        // match.
        static const std::map<wxString, wxString> texts = {
            {"Project name", "Name des Projekts"},
            {"Office Productivity", wxString::FromUTF8("B\xC3\xBCro-Software")},
            {"Media Creation", "Medienerstellung"},
            {"True", "wahr"},
            {"False", "falsch"},
            {"Battery ", "Akku "},
            {"Disk ", "Festplatte "},
            {"Network", "Netzwerk"},
            {"Battery Life", "Akkulaufzeit"},
        };
        const auto text = texts.find(english);
        // A label missing from the map comes back in English, as Scenario does.
        return text == texts.end() ? english : text->second;
    }
};

class EnglishLabels : public ReportLabels {
public:
    // Returns every label unchanged.
    wxString Get(const wxString& english) const override { return english; }
};

// Every answer is a field the test sets.
class FakeSystemQueries : public SystemQueries {
public:
    wxString bios = "Fake BIOS 1.0", board = "Fake Board", cpu = "Fake CPU", clock = "2400 MHz";
    int memory = 8192;
    wxString monitor = "Panel 14", displaySize = "14.0\"", resolution = "1920 x 1080 @ 60 Hz";
    wxString brightness = "70", dimmed = "40", dimAfter = "300";
    bool batteryLifePercent = true;
    wxArrayString batteries, disks, adapters, driverVersions, networkNames, networkAddresses;
    std::vector<int> designCapacities, fullCapacities;
    wxString osName = "Debian", kernel = "6.1", virtualMemory = "4096 MB", visualEffects, composition = "On";
    wxString powerPolicy = "Balanced", tamper = "Unknown", defender = "Unknown";
    bool simulated = false;

    wxString GetBiosInfo() override { return bios; }
    wxString GetMotherboardModel() override { return board; }
    wxString GetCpuName() override { return cpu; }
    wxString GetCpuClock() override { return clock; }
    int GetMemoryCapacity() override { return memory; }
    wxString GetMonitorModel() override { return monitor; }
    wxString GetDisplaySize() override { return displaySize; }
    wxString GetCurrentResolution() override { return resolution; }
    wxString GetBrightnessOnBattery() override { return brightness; }
    wxString GetDimmedBrightnessOnBattery() override { return dimmed; }
    wxString GetDimAfterOnBattery() override { return dimAfter; }
    bool HasBatteryLifePercent() override { return batteryLifePercent; }
    bool GetBatteryIdentities(wxArrayString& identities) override { return Fill(identities, batteries); }
    // at() throws std::out_of_range when a test lists fewer capacities than batteries, so tests
    // that add batteries fill both capacity vectors to the same length.
    int GetDesignedCapacity(int battery) override { return designCapacities.at(battery); }
    int GetFullChargedCapacity(int battery) override { return fullCapacities.at(battery); }
    bool GetDisks(wxArrayString& list) override { return Fill(list, disks); }
    // Gives the same answer for every disk index.
    wxString GetWriteCacheSetting(int disk) override { return "On"; }
    wxString GetCachePowerProtected(int disk) override { return "Off"; }
    bool GetDisplayAdapters(wxArrayString& list) override { return Fill(list, adapters); }
    bool GetDisplayDriverVersions(wxArrayString& list) override { return Fill(list, driverVersions); }
    bool GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses) override
    {
        // The addresses are filled in, but the result says only whether there are names, so
        // adapters without addresses still count.
        Fill(addresses, networkAddresses);
        return Fill(names, networkNames);
    }
    wxString GetOsName() override { return osName; }
    wxString GetKernelVersion() override { return kernel; }
    wxString GetVirtualMemory() override { return virtualMemory; }
    wxString GetVisualEffects() override { return visualEffects; }
    wxString GetDesktopComposition() override { return composition; }
    wxString GetPowerPolicyName() override { return powerPolicy; }
    wxString GetTamperProtection() override { return tamper; }
    wxString GetWindowsDefender() override { return defender; }
    bool IsSimulatedMachine() override { return simulated; }

private:
    // Appends to the caller's list instead of replacing it, and returns false when the test left
    // the field empty.
    static bool Fill(wxArrayString& list, const wxArrayString& items)
    {
        for (const wxString& item : items)
            list.Add(item);
        return !items.empty();
    }
};

}  // namespace reporttest

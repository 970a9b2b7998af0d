// The report parsers read through the holder: the oldest and the newest
// layout answered operation by operation, the choice of parser by title, and
// the answers of a holder without a report.
#include "sysdesc/SysDesController.h"
#include "sysdesc/SysDesParseLater.h"
#include "sysdesc/SysDesParsers.h"
#include "tests/support/LogCapture.h"
#include "tests/sysdesc/ReportFixtures.h"

#include <gtest/gtest.h>

namespace {

// A holder rebuilt from the "sysinfo" element of the text, as the controller
// and the browser rebuild one from a stored result.
std::unique_ptr<SysDesController> Holder(const wxString& text)
{
    // The document is destroyed when this function returns, so every use of the returned holder
    // depends on the controller not referring back into it after construction.
    Xml2Document stored;
    // EXPECT_TRUE only records a failed load, so the holder is still built, from the root of
    // whatever the document then holds.
    EXPECT_TRUE(stored.LoadFromString(text, false));
    return std::make_unique<SysDesController>(stored.GetRoot());
}

// Joins with '|' and no escape character, so empty elements still show as separators: {"", " Cells
// B1", ""} joins to "| Cells B1|".
wxString Joined(const wxArrayString& texts) { return wxJoin(texts, '|', '\0'); }

// Builds a parser of one version on its own document.
struct ParserOn {
    // Index 22 is the version the holder picks for the newest report's title, as the newest test
    // asserts; the oldest test passes 0.
    explicit ParserOn(const wxString& text, int index = 22)
    {
        EXPECT_TRUE(document.LoadFromString(text, false));
        parser = sysdesparsers::Create(index, document);
    }
    // Declared before the parser, so the document is built first and outlives the parser that was
    // created on it.
    Xml2Document document;
    std::unique_ptr<SysDesParse> parser;
};

TEST(OldestParserTest, AnswersEveryOperationFromTheOldestLayout)
{
    // Created before the capacity queries so that it sees the message logged for the capacity
    // given in Wh.
    testsupport::LogCapture log;
    ParserOn on(sysdesctest::OldestReport("SIW 1.0.20091002"), 0);
    SysDesParse& p = *on.parser;
    EXPECT_TRUE(p.HasBattery());
    EXPECT_TRUE(p.HasBatteryLifePercent());
    // Battery indexes follow the report's battery items: 0 is "Battery A" at 45000 mWh, 1 is
    // "Battery B" whose Wh value gives 0 and a log line with the unit in lower case, and 2, past
    // the last battery, also gives 0.
    EXPECT_EQ(p.GetDesignedCapacity(0), 45000);
    EXPECT_EQ(p.GetDesignedCapacity(1), 0);  // "45000 Wh"
    EXPECT_TRUE(log.Contains("Battery Capacity not in mWh:  45000 wh"));
    EXPECT_EQ(p.GetDesignedCapacity(2), 0);
    EXPECT_EQ(p.GetFullChargedCapacity(0), 45);  // reading stops at the comma
    wxArrayString identities;
    EXPECT_TRUE(p.GetBatteryIdentities(identities));
    // Three entries with only the middle one filled; each part of an identity carries a leading
    // blank, so Manufacturer "Cells" and Name "B1" give " Cells B1".
    EXPECT_EQ(Joined(identities), "| Cells B1|");
    EXPECT_TRUE(p.HasPowerPolicy());
    EXPECT_EQ(p.GetPowerPolicyName(), "Balanced");
    // The number is read out of the "Plugged In" text "Sleep after 300 Seconds".
    EXPECT_EQ(p.GetSleepAfter(), 300);
    EXPECT_EQ(p.GetDisplayOffAfter(), 0);  // "Never"
    EXPECT_EQ(p.GetPhysicalMemory(), 4096);
    // The sum of the two "2048 MBytes" modules on the Memory page.
    EXPECT_EQ(p.GetMemoryCapacity(), 4096);
    EXPECT_TRUE(p.HasCpuCount());
    // The three counts come from the worded text "One Physical Processor / Two Cores / Four
    // Logical Processors".
    EXPECT_EQ(p.GetPhysicalProcessorCount(), 1);
    EXPECT_EQ(p.GetCoreCount(), 2);
    EXPECT_EQ(p.GetLogicalProcessorCount(), 4);
    EXPECT_EQ(p.GetCpuName(), "Core i5");
    EXPECT_EQ(p.GetCpuClock(), "2400 MHz");
    EXPECT_TRUE(p.HasMotherboard());
    EXPECT_EQ(p.GetMotherboardManufacturer(), "Board Co");
    EXPECT_EQ(p.GetMotherboardModel(), "MB-1");
    EXPECT_TRUE(p.HasStorage());
    wxArrayString disks, letters;
    EXPECT_TRUE(p.GetDisks(disks));
    EXPECT_EQ(Joined(disks), "250 GB Fast SSD");  // removable, "Disk A" and "Disk -1" left out
    EXPECT_EQ(p.GetDiskCount(), 1);
    EXPECT_TRUE(p.GetSsdDriveLetters(letters));
    EXPECT_EQ(Joined(letters), "C:");
    // Settings are looked up by the Index attribute of the collected disk policies; index 7 has no
    // policy and gives "Unknown".
    EXPECT_EQ(p.GetWriteCacheSetting(0), "Enabled");
    EXPECT_EQ(p.GetWriteCacheSetting(1), "Disabled");
    EXPECT_EQ(p.GetWriteCacheSetting(7), "Unknown");
    EXPECT_EQ(p.GetCachePowerProtected(0), "Default");
    EXPECT_TRUE(p.HasGraphics());
    EXPECT_TRUE(p.HasDiscreteAdapter());
    EXPECT_TRUE(p.HasIntegratedAdapter());
    // The value of the one item marked discrete, the Radeon at 2048, not of either integrated
    // item.
    EXPECT_EQ(p.GetDedicatedVideoMemory(), 2048);
    EXPECT_EQ(p.GetReserved(), -1);
    wxArrayString adapters, versions;
    EXPECT_TRUE(p.GetDisplayAdapters(adapters));
    adapters.Sort();
    // Adapters come from the collected graphics items, not from the report's "GeForce", and the
    // two "Intel HD" items give one entry; sorting keeps the check independent of the order they
    // are returned in.
    EXPECT_EQ(Joined(adapters), "Intel HD|Radeon");
    EXPECT_TRUE(p.GetDisplayDriverVersions(versions));
    EXPECT_TRUE(versions.empty());
    EXPECT_TRUE(p.HasHDVideoCapture());
    EXPECT_TRUE(p.HasOperatingSystem());
    EXPECT_EQ(p.GetOsName(), "Windows 7");
    EXPECT_EQ(p.GetKernelVersion(), "6.1.7601");
    EXPECT_EQ(p.GetOsLanguage(), "English");
    EXPECT_EQ(p.GetCurrentResolution(), "1600 x 900 @ 60 Hz");
    // Each answers "Unknown" from this layout, even though the collected facts hold a tamper
    // protection and a Windows Defender status.
    for (const wxString& fixed : {p.GetDisplaySize(), p.GetBrightness(), p.GetMonitorModel(), p.GetBrightnessOnBattery(),
                                  p.GetDimmedBrightnessOnBattery(), p.GetDimAfterOnBattery(), p.GetTamperProtection(),
                                  p.GetWindowsDefender()})
        EXPECT_EQ(fixed, "Unknown");
    EXPECT_TRUE(p.HasBios());
    // Vendor and date, each with a leading blank.
    EXPECT_EQ(p.GetBiosInfo(), " Acme 01/02/2010");
    wxArrayString names, addresses;
    // The report's network element is empty.
    EXPECT_FALSE(p.GetNetworkAdapters(names, addresses));
    EXPECT_EQ(p.GetVirtualMemory(), "8192 MB");
    EXPECT_EQ(p.GetVisualEffects(), "Custom");
    EXPECT_EQ(p.GetDesktopComposition(), "Enabled");
    // The oldest layout has no "Sound Devices" page; -1 is the answer without a volume.
    EXPECT_FALSE(p.HasMasterVolume());
    EXPECT_EQ(p.GetMasterVolume(), -1);
}

TEST(NewestParserTest, AnswersEveryOperationFromTheNewestLayout)
{
    auto holder = Holder(sysdesctest::NewestReport());
    // The holder chooses the version from the report's Title attribute.
    EXPECT_EQ(holder->GetParserIndex(), 22);
    ParserOn on(sysdesctest::NewestReport());
    SysDesParse& p = *on.parser;
    EXPECT_TRUE(p.HasBatteryLifePercent());
    EXPECT_EQ(p.GetDesignedCapacity(0), 57000);
    EXPECT_EQ(p.GetFullChargedCapacity(0), 51000);
    wxArrayString identities;
    EXPECT_TRUE(p.GetBatteryIdentities(identities));
    EXPECT_EQ(Joined(identities), " Cells B1 42");  // items 0 and 50 are not batteries
    EXPECT_EQ(p.GetPowerPolicyName(), "Ultimate");
    EXPECT_EQ(p.GetSleepAfter(), 0);
    EXPECT_EQ(p.GetDisplayOffAfter(), 600);
    EXPECT_EQ(p.GetPhysicalMemory(), 16384);
    // 8192 MB plus 8192 MBytes; the module whose capacity reads "unknown" adds nothing.
    EXPECT_EQ(p.GetMemoryCapacity(), 16384);
    EXPECT_EQ(p.GetCoreCount(), 4);
    EXPECT_EQ(p.GetLogicalProcessorCount(), 8);
    EXPECT_EQ(p.GetPhysicalProcessorCount(), 1);
    // One name per processor on the "CPU" page, joined by "; ".
    EXPECT_EQ(p.GetCpuName(), "Core i7; Core i7 B");
    // Processor 1's clock is "[unknown]", so its first core's speed, 1800 MHz, stands in for it.
    EXPECT_EQ(p.GetCpuClock(), "1800 MHz; 2400 MHz");
    EXPECT_EQ(p.GetMotherboardModel(), "MB-2");
    wxArrayString disks, letters;
    EXPECT_TRUE(p.GetDisks(disks));
    // Each disk is its size followed by its model.
    EXPECT_EQ(Joined(disks), "512 GB NVMe|1 TB Spinner");
    EXPECT_TRUE(p.GetSsdDriveLetters(letters));
    // The drive letters of the one solid state disk stay a single entry.
    EXPECT_EQ(Joined(letters), "C: D:");
    wxArrayString adapters, versions;
    EXPECT_TRUE(p.GetDisplayAdapters(adapters));
    EXPECT_TRUE(p.GetDisplayDriverVersions(versions));
    // The second adapter has an empty value and is named by its "Name [SIW]" item; the third
    // repeats "GeForce" and is left out, so its version "99" never appears.
    EXPECT_EQ(Joined(adapters), "GeForce|Intel UHD");
    // "Unknown" stands for the adapter that has no "Driver Version" item.
    EXPECT_EQ(Joined(versions), "27.1|Unknown");
    EXPECT_EQ(p.GetOsName(), "Windows 10 Pro");
    EXPECT_EQ(p.GetKernelVersion(), "10.0.19041");
    EXPECT_EQ(p.GetOsLanguage(), "German");
    EXPECT_EQ(p.GetCurrentResolution(), "1920 x 1080 @ 60 Hz");
    EXPECT_EQ(p.GetDisplaySize(), "15.6\"");
    EXPECT_EQ(p.GetBrightness(), "80");
    EXPECT_EQ(p.GetMonitorModel(), "Panel X");
    EXPECT_EQ(p.GetBrightnessOnBattery(), "40");
    EXPECT_EQ(p.GetDimmedBrightnessOnBattery(), "30");
    // The text between the last two blanks of "Dim after 5 Minutes", leading blank kept.
    EXPECT_EQ(p.GetDimAfterOnBattery(), " 5");
    // Vendor, BIOS version, firmware version and date, each with a leading blank.
    EXPECT_EQ(p.GetBiosInfo(), " Acme 1.2 3 2019");
    wxArrayString names, addresses;
    EXPECT_TRUE(p.GetNetworkAdapters(names, addresses));
    EXPECT_EQ(Joined(names), "Wi-Fi|Ethernet");
    EXPECT_EQ(Joined(addresses), "192.168.1.5|Disabled");
    EXPECT_EQ(p.GetVirtualMemory(), "20000 MB");
    EXPECT_TRUE(p.HasMasterVolume());
    EXPECT_EQ(p.GetMasterVolume(), 75);
    EXPECT_EQ(p.GetTamperProtection(), "Not Available");
    EXPECT_EQ(p.GetWindowsDefender(), "Enabled");
}

TEST(NewestParserTest, BuildsTheGraphicsFromTheReportsUsableAdapters)
{
    wxString text = sysdesctest::NewestReport();
    // Emptying the collected facts leaves the report's Video page as the only source for the
    // graphics node.
    text.Replace(sysdesctest::Additional(), "<additional/>");
    ParserOn on(text);
    EXPECT_FALSE(on.parser->HasGraphics());
    on.parser->BuildGraphicsNode();
    EXPECT_TRUE(on.parser->HasGraphics());
    EXPECT_TRUE(on.parser->HasDiscreteAdapter());
    EXPECT_FALSE(on.parser->HasIntegratedAdapter());
    // Read from "4096 MB (4294967296 bytes)"; only the GeForce item has memory figures, so no
    // integrated adapter is found.
    EXPECT_EQ(on.parser->GetDedicatedVideoMemory(), 4096);
    // The build writes into the parser's own document, where the shared memory appears as the
    // megabyte figure alone.
    EXPECT_EQ(on.document.GetNodeContent("/sysinfo/additional/graphics/item/SharedSystemMemory"), "8000");

    // Without usable adapters the element is there but empty.
    text.Replace("MB (", "MiB (");
    ParserOn bare(text);
    bare.parser->BuildGraphicsNode();
    EXPECT_TRUE(bare.parser->HasGraphics());
    EXPECT_FALSE(bare.parser->HasDiscreteAdapter());
    EXPECT_EQ(bare.parser->GetDedicatedVideoMemory(), -1);
}

TEST(ParserChoiceTest, EachKnownTitleChoosesItsVersionAndEverythingElseTheOldest)
{
    for (int index = 0; index < sysdesparsers::kVersionCount; ++index) {
        // Each known title, placed in the oldest layout, must select its own index.
        auto holder = Holder(sysdesctest::OldestReport(sysdesparsers::TitleOf(index)));
        EXPECT_EQ(holder->GetParserIndex(), index) << sysdesparsers::TitleOf(index);
        // Parsers are also created on an empty description, so creation alone is checked here, not
        // reading.
        ParserOn on("<sysinfo/>", index);
        // The later versions derive from the one that added the monitor queries.
        EXPECT_EQ(dynamic_cast<SysDesParseSIW_2012_01_25*>(on.parser.get()) != nullptr, index >= 7) << index;
    }
    // Title matching is exact: case, a trailing blank or an added character all fall back to index
    // 0, which still reads the oldest layout.
    for (const char* title : {"", "siw 1.0.20091002", "SIW 1.1.20110203 ", "SIW 1.1.20110203b", "Other"}) {
        auto holder = Holder(sysdesctest::OldestReport(title));
        EXPECT_EQ(holder->GetParserIndex(), 0) << title;
        EXPECT_EQ(holder->GetCpuName(), "Core i5");
    }
    // A report without a Title attribute gives an empty title and index 0.
    auto untitled = Holder("<sysinfo><report><hardware/></report></sysinfo>");
    EXPECT_EQ(untitled->GetParserIndex(), 0);
    EXPECT_EQ(untitled->GetReportTitle(), "");
}

TEST(ParserChoiceTest, ADescriptionWithoutAReportAnswersNothingKnown)
{
    for (const char* text : {"<sysinfo/>", "<sysinfo><additional/></sysinfo>"}) {
        auto holder = Holder(text);
        EXPECT_EQ(holder->GetCpuName(), "Unknown");
        // A holder built from a document answers 0 here, unlike the -1 of a holder with no
        // document at all.
        EXPECT_EQ(holder->GetMemoryCapacity(), 0);
        EXPECT_EQ(holder->GetCurrentResolution(), "Unknown");
        EXPECT_FALSE(holder->HasBatteryLifePercent());
        wxArrayString disks;
        EXPECT_FALSE(holder->GetDisks(disks));
    }
}

TEST(ParserRulesTest, ProcessorCountsReadDigitsAndWords)
{
    const struct {
        const char* part;
        // Words are matched against the parser's own spellings, so "tweleve" gives 12 while
        // "TWELVE" and "thirteen" give -1; "Four" shows a capital first letter is accepted, and an
        // empty part gives -1.
        int count;
    } cases[] = {{"4", 4}, {"Four", 4}, {"zero", 0}, {"TWELVE", -1}, {"tweleve", 12}, {"thirteen", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(SysDesParseSIW_2009_10_02::CountFromText(c.part), c.count) << c.part;
}

TEST(ParserRulesTest, OnBatteryTextsKeepTheirNumbers)
{
    const struct {
        const wxString value;
        const char* number;
    } numbers[] = {{wxString::FromUTF8("Brightness 40\u00a0%"), "40"}, {"75%", "75"}, {"None", ""}, {"", ""}};
    for (const auto& c : numbers)
        EXPECT_EQ(SysDesParseSIW_2012_01_25::LastNumber(c.value), c.number) << c.value;
    EXPECT_EQ(SysDesParseSIW_2012_01_25::BetweenLastBlanks("Dim after 5 Minutes"), " 5");
    // With only one blank there is no pair to take the text between.
    EXPECT_EQ(SysDesParseSIW_2012_01_25::BetweenLastBlanks("5 Minutes"), "");
}

TEST(HolderTest, AnEmptyHolderAnswersWithoutADocument)
{
    SysDesController holder;
    // Without a document the holder serialises to nothing and answers "" and -1 itself, where
    // questions passed on to the parser get "Unknown".
    EXPECT_EQ(holder.ToString(), "");
    EXPECT_EQ(holder.GetCurrentResolution(), "");
    EXPECT_EQ(holder.GetMemoryCapacity(), -1);
    EXPECT_FALSE(holder.HasBatteryLifePercent());
    EXPECT_EQ(holder.GetTamperProtection(), "Unknown");
    EXPECT_EQ(holder.GetCpuName(), "Unknown");  // asked of the null parser
}

TEST(HolderTest, ARebuiltHolderKeepsTheCallersNodeAndSerialisesItsCopy)
{
    Xml2Document stored;
    ASSERT_TRUE(stored.LoadFromString(sysdesctest::NewestReport(), false));
    SysDesController holder(stored.GetRoot());
    // The caller's document still holds a valid root after the holder is built from it.
    EXPECT_TRUE(stored.GetRoot().IsValid());
    const wxString text = holder.ToString();
    // ToString writes a full document with its declaration, which Holder can read again with the
    // same version choice.
    EXPECT_TRUE(text.StartsWith("<?xml version=\"1.0\""));
    auto again = Holder(text);
    EXPECT_EQ(again->GetParserIndex(), 22);
    EXPECT_EQ(again->GetCurrentResolution(), "1920 x 1080 @ 60 Hz");
}

}  // namespace

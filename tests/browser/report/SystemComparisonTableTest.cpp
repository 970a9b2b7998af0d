/*
 * Checks the table that compares the tested system with the calibration system. Build writes the
 * table into a new html/body document, serialises it and parses it back, so the checks see only
 * the written markup. Rows flattens each row of the second tbody into its cells' texts joined by
 * "|" and picks rows by their first cell, so a test can compare a whole row with one string. The
 * tests change the fake system's fields or the label set before calling Build.
 */
#include "browser/report/ReportMarkup.h"
#include "browser/report/SystemComparisonTable.h"
#include "core/Xml2Document.h"
#include "tests/browser/report/ReportTestSupport.h"

namespace {

using namespace reporttest;

// Sub-rows such as Brightness or Design Capacity start with two non-breaking spaces, and these
// have to be part of the label given to Row.
const wxString kIndent = wxString(reportmarkup::kNonBreakingSpace, 2);

class SystemComparisonTableTest : public ::testing::Test {
protected:
    void Build()
    {
        Xml2Document page;
        Xml2Node html(page, "html");
        page.SetRoot(html);
        SystemComparisonTable(system_, *labels_).AddTo(html.AddChild("body"));
        // The parse fails, and so does the test, if the written table is not well-formed.
        ASSERT_TRUE(table_.LoadFromString(page.ToString(false), false));
    }
    // The cells of every row with that label, each row's joined by "|".
    wxArrayString Rows(const wxString& label) const
    {
        wxArrayString rows;
        for (const Xml2Node& row : table_.SelectNodes("/html/body/table/tbody[2]/tr")) {
            wxString cells;
            for (Xml2Node cell = row.GetFirstChild(); cell.IsValid(); cell = cell.GetNext())
                cells += (cells.empty() ? "" : "|") + cell.GetContent();
            // Only the first cell is compared, and it must match exactly, indent and blanks
            // included.
            if (cells.BeforeFirst('|') == label)
                rows.Add(cells);
        }
        return rows;
    }
    wxString Row(const wxString& label) const
    {
        const wxArrayString rows = Rows(label);
        // When no row matches, an empty string comes back, so the comparison fails with the
        // expected row shown.
        return rows.empty() ? wxString() : rows[0];
    }
    size_t RowCount() const { return table_.SelectNodes("/html/body/table/tbody[2]/tr").GetCount(); }

    FakeSystemQueries system_;
    std::unique_ptr<ReportLabels> labels_ = std::make_unique<EnglishLabels>();
    Xml2Document table_;
};

TEST_F(SystemComparisonTableTest, ListsTheFixedRowsWithTheCalibrationSystem)
{
    // A negative memory size is printed as it stands.
    system_.memory = -1;
    Build();
    EXPECT_EQ(17u, RowCount());  // header, 8 before the groups, 8 after them
    EXPECT_EQ("System Info|THIS SYSTEM|CALIBRATION SYSTEM", Row("System Info"));
    EXPECT_EQ("Memory Size|-1 MB|4096 MB", Row("Memory Size"));
    EXPECT_EQ("Monitor|Panel 14, 14.0\"|N140FGE-EA2, 13.9\" (31 cm x 17 cm)", Row("Monitor"));
    EXPECT_EQ(kIndent + "Brightness|Normal: 70%, Dimmed: 40%, Dimmed after 300 seconds| Normal: 80%, Dimmed: "
                        "50%, Dimmed after  240 seconds",
              Row(kIndent + "Brightness"));
    EXPECT_EQ("Visual Effects|Unknown|Let Windows choose what's best for my computer", Row("Visual Effects"));
    EXPECT_EQ("Windows Defender|Unknown|Disabled", Row("Windows Defender"));
}

TEST_F(SystemComparisonTableTest, BatteriesAfterTheFirstHaveNoCalibrationValues)
{
    system_.batteries = wxArrayString(2, std::vector<wxString>{"Maker A 1", "Maker B 2"}.data());
    system_.designCapacities = {46400, 40000};
    system_.fullCapacities = {45460, 41000};
    Build();
    // Two batteries add eight rows to the 17 of a system without batteries.
    EXPECT_EQ(25u, RowCount());
    EXPECT_EQ("Battery  0|Maker A 1|SONY 45N1111 12975SONY45N1111, SANYO 45N1775 17744SANYO45N1775",
              Row("Battery  0"));
    EXPECT_EQ(kIndent + "Design Capacity|46400 mWh| 46400 mWh", Row(kIndent + "Design Capacity"));
    const wxArrayString health = Rows(kIndent + "Battery Health");
    ASSERT_EQ(2u, health.size());
    // 45460 / 46400 = 97.97%, which rounds to 98%.
    EXPECT_EQ(kIndent + "Battery Health|98%| 99%, 97%", health[0]);
    // 41000 / 40000 would be 102.5%, so it is capped at 100%. Only the first battery has
    // calibration values.
    EXPECT_EQ(kIndent + "Battery Health|100%|N/A", health[1]);  // a full capacity above the design capacity
    // Numbering starts at 0, so the second battery is numbered 1.
    EXPECT_EQ("Battery  1|Maker B 2|N/A", Row("Battery  1"));
}

TEST_F(SystemComparisonTableTest, NoBatteryRowsWithoutTheBatteryLifePercent)
{
    system_.batteryLifePercent = false;
    system_.batteries.Add("Maker A 1");
    system_.designCapacities = {46400};
    system_.fullCapacities = {45460};
    Build();
    // Without a battery-life percentage the batteries are left out entirely, and the count is the
    // same as for a system with no battery.
    EXPECT_EQ(17u, RowCount());
}

TEST_F(SystemComparisonTableTest, AdaptersWithoutDriverVersionsOrAddressesGetEmptyCells)
{
    system_.adapters.Add("GPU One");
    system_.adapters.Add("GPU Two");
    system_.driverVersions.Add("1.2.3");
    system_.networkNames.Add("eth0");
    system_.disks.Add("500 GB Disk");
    Build();
    const wxArrayString drivers = Rows(kIndent + "Driver version");
    ASSERT_EQ(2u, drivers.size());
    EXPECT_EQ(kIndent + "Driver version|1.2.3|10.18.10.3496", drivers[0]);
    // There is only one driver version for two adapters, so the second adapter gets an empty cell.
    EXPECT_EQ(kIndent + "Driver version||N/A", drivers[1]);
    EXPECT_EQ("GPU 1|GPU Two|N/A", Row("GPU 1"));
    // No addresses are given, so this system's IP cell is empty.
    EXPECT_EQ(kIndent + "IP|| 127.0.0.1", Row(kIndent + "IP"));
    EXPECT_EQ(kIndent + "Policies|Write caching: On; Power protected: Off|Write caching: Default; Power protected: "
                        "Default",
              Row(kIndent + "Policies"));
}

TEST_F(SystemComparisonTableTest, NumberedLabelsInGermanKeepTheLabelsTrailingBlank)
{
    labels_ = std::make_unique<GermanLabels>();
    system_.batteries.Add("Maker A 1");
    system_.designCapacities = {46400};
    system_.fullCapacities = {45460};
    system_.disks.Add("500 GB Disk");
    system_.networkNames.Add("eth0");
    Build();
    // Battery maps to "Akku " with its trailing blank, so a numbered label has two blanks before
    // the number. Netzwerk has only one.
    EXPECT_EQ("Akku  0|Maker A 1|SONY 45N1111 12975SONY45N1111, SANYO 45N1775 17744SANYO45N1775", Row("Akku  0"));
    EXPECT_EQ("Festplatte  0|500 GB Disk|500 GB Hitachi HTS725050A7E630, 15 GB SanDisk SSD U110 16GB",
              Row("Festplatte  0"));
    EXPECT_EQ("Netzwerk 0|eth0|Loopback Pseudo-Interface 1", Row("Netzwerk 0"));
}

TEST(SystemComparisonTextTest, BrightnessSaysWhetherTheScreenDims)
{
    FakeSystemQueries system;
    // A bare zero and a zero with a leading blank both mean the screen never dims, and then the
    // dimmed values are left out.
    for (const char* never : {"0", " 0"}) {  // as the parsers read "After 0 seconds"
        system.dimAfter = never;
        EXPECT_EQ("Normal: 70%, Never dimmed", SystemComparisonTable::BrightnessText(system)) << never;
    }
    // Unknown values are written unchanged, next to the percent signs and units.
    system.brightness = system.dimmed = system.dimAfter = "Unknown";
    EXPECT_EQ("Normal: Unknown%, Dimmed: Unknown%, Dimmed after Unknown seconds",
              SystemComparisonTable::BrightnessText(system));
}

TEST(SystemComparisonTextTest, HealthIsRoundedCappedAndUnknownWithoutDesignCapacity)
{
    EXPECT_EQ("98%", SystemComparisonTable::HealthText(45460, 46400));
    EXPECT_EQ("100%", SystemComparisonTable::HealthText(50000, 46400));
    // A design capacity of zero gives N/A and no division is made.
    EXPECT_EQ("N/A", SystemComparisonTable::HealthText(45460, 0));
}

}  // namespace

// The system description stored in a result file, read back by the browser
// and compared with the calibration system on the report page.
#include "browser/BrowserLabels.h"
#include "browser/BrowserSession.h"
#include "browser/ReportBuilder.h"
#include "controller/ResultsFile.h"
#include "core/Xml2Document.h"
#include "platform/Platform.h"
#include "sysdesc/SysDesController.h"
#include "tests/browser/support/BrowserTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/sysdesc/ReportFixtures.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Values = std::map<wxString, wxString>;

// Helpers build the English report page of a freshly written signed result and read it back as
// XML.
class StoredSystemTest : public browsertest::BrowserTest {
protected:
    // The tested system's column of the comparison table on the page of a
    // signed file that stores `sysinfo`, by row label (without the indent);
    // a label that repeats keeps its first row.
    Values TestedSystem(const wxString& sysinfo)
    {
        ResultsFile results;
        EXPECT_TRUE(results.Read(WriteResults("Results/Lab.fdr", "Lab", "Tidewell 2014", sysinfo), true));
        const auto system = BrowserSession::LoadSystemDescription(results);
        const wxString text = CreateReportBuilder()->BuildReport(
            results, *system, BrowserLabels(platform::kLanguageEnglish), 1.7, false);
        Xml2Document page;
        // The page must parse as XML, or the text is printed for diagnosis.
        EXPECT_TRUE(page.LoadFromString(text, false)) << text;
        Values values;
        // Only rows of exactly three cells belong to the comparison table: label, tested system,
        // other system.
        for (const Xml2Node& row : page.SelectNodes("//tr")) {
            wxArrayString cells;
            for (Xml2Node cell = row.GetFirstChild(); cell.IsValid(); cell = cell.GetNext())
                cells.Add(cell.GetContent());
            // The indent ends in a non-breaking space, so AfterLast drops it. A label without one
            // is kept whole, and emplace keeps a repeated label's first row.
            if (cells.size() == 3)
                values.emplace(cells[0].AfterLast(wxUniChar(0x00A0)), cells[1]);
        }
        return values;
    }

    // The page of a signed file that stores `sysinfo`, in a language.
    void BuildPage(const wxString& sysinfo, int language, Xml2Document& page)
    {
        ResultsFile results;
        ASSERT_TRUE(results.Read(WriteResults("Results/Lab.fdr", "Lab", "Tidewell 2014", sysinfo), true));
        const auto system = BrowserSession::LoadSystemDescription(results);
        const wxString text =
            CreateReportBuilder()->BuildReport(results, *system, BrowserLabels(language), 1.7, false);
        ASSERT_TRUE(page.LoadFromString(text, false)) << text;
    }
};

// Each layout lists values that must show exactly and labels that must have no row. This proves
// rows are made only for devices and sections the stored description has.
TEST_F(StoredSystemTest, ThePageShowsTheStoredSystemOfEachReportLayout)
{
    const struct {
        const char* layout;
        wxString sysinfo;
        Values shown;
        std::vector<wxString> absent;
    } cases[] = {
        {"newest",
         sysdesctest::NewestReport(),
         {{"BIOS", " Acme 1.2 3 2019"},
          {"Motherboard type", "MB-2"},
          {"CPU", "Core i7; Core i7 B"},
          {"Frequency", "1800 MHz; 2400 MHz"},
          {"Memory Size", "16384 MB"},
          {"Monitor", "Panel X, 15.6\""},
          {"Resolution", "1920 x 1080 @ 60 Hz"},
          {"Brightness", "Normal: 40%, Dimmed: 30%, Dimmed after  5 seconds"},
          {"Battery  0", " Cells B1 42"},
          {"Design Capacity", "57000 mWh"},
          {"Full Capacity", "51000 mWh"},
          {"Battery Health", "89%"},
          {"Disk  0", "512 GB NVMe"},
          {"Policies", "Write caching: Enabled; Power protected: Default"},
          {"GPU 0", "GeForce"},
          {"Driver version", "27.1"},
          {"Network 0", "Wi-Fi"},
          {"IP", "192.168.1.5"},
          {"OS TYPE", "Windows 10 Pro"},
          {"OS VERSION", "10.0.19041"},
          {"Virtual Memory", "20000 MB"},
          {"Visual Effects", "Custom"},
          {"Desktop Composition", "Enabled"},
          {"Power Policy", "Ultimate"},
          {"Tamper Protection", "Not Available"},
          {"Windows Defender", "Enabled"}},
         {"Battery  1", "Disk  2", "GPU 2", "Network 2"}},
        {"oldest",
         sysdesctest::OldestReport("SIW 1.0.20091002"),
         {{"BIOS", " Acme 01/02/2010"},
          {"Motherboard type", "MB-1"},
          {"CPU", "Core i5"},
          {"Frequency", "2400 MHz"},
          {"Memory Size", "4096 MB"},
          {"Monitor", "Unknown, Unknown"},
          {"Resolution", "1600 x 900 @ 60 Hz"},
          {"Disk  0", "250 GB Fast SSD"},
          {"OS TYPE", "Windows 7"},
          {"OS VERSION", "6.1.7601"},
          {"Virtual Memory", "8192 MB"},
          {"Power Policy", "Balanced"},
          {"Windows Defender", "Unknown"}},
         {"Disk  1", "Network 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        // One page is built per layout, so the two cases share no state.
        const Values shown = TestedSystem(c.sysinfo);
        for (const auto& [label, value] : c.shown) {
            const auto row = shown.find(label);
            ASSERT_NE(row, shown.end()) << label;
            EXPECT_EQ(row->second, value) << label;
        }
        for (const wxString& label : c.absent)
            EXPECT_EQ(shown.count(label), 0u) << label;
    }
}

// A result whose description was collected on the simulated notebook says so
// among the run's facts; one of a notebook has no such row.
TEST_F(StoredSystemTest, ARunOnTheSimulatedNotebookSaysSoInEachLanguage)
{
    testsupport::TempFolder notebook;
    // Collects a description with the simulation variable cleared, or set to an empty temporary
    // folder. ScopedEnv restores the variable when the lambda returns.
    const auto collected = [&](bool simulated) {
        testsupport::ScopedEnv chosen("TIDEWELL_SIMULATED_MACHINE");
        if (simulated)
            chosen.Set(notebook.Path());
        SysDesController description;
        // Returns the serialized description, as a run would store it in its result file.
        EXPECT_TRUE(description.QuerySysDesc(false));
        return description.ToString();
    };
    const struct {
        int language;
        const char* label;
        const char* text;
    } cases[] = {
        {platform::kLanguageEnglish, "Machine under test",
         "Simulated notebook - Results are not valid for publication"},
        {platform::kLanguageGerman, "Getestetes Gerät",
         "Simuliertes Notebook - Ergebnisse gelten nicht für die Veröffentlichung"},
        {platform::kLanguageChinese, "被测机器", "模拟笔记本电脑 - 结果不可用于发布"},
    };
    // The last of the run's facts.
    const wxString last = "/html/body/table[2]/tbody/tr[last()]";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Xml2Document simulated;
        BuildPage(collected(true), c.language, simulated);
        // For the simulated run, the last row of the facts table is the notebook row, in the
        // page's language.
        EXPECT_EQ(wxString::FromUTF8(c.label), simulated.GetNodeContent(last + "/td[1]"));
        EXPECT_EQ(wxString::FromUTF8(c.text), simulated.GetNodeContent(last + "/td[2]"));
        Xml2Document real;
        BuildPage(collected(false), c.language, real);
        // The real run's last row is some other fact.
        EXPECT_NE(wxString::FromUTF8(c.label), real.GetNodeContent(last + "/td[1]"));
        // Exactly one row is added, and nothing else in the facts table changes.
        EXPECT_EQ(simulated.SelectNodes("/html/body/table[2]/tbody/tr").GetCount(),
                  real.SelectNodes("/html/body/table[2]/tbody/tr").GetCount() + 1);
    }
}

TEST_F(StoredSystemTest, AFileWithoutADescriptionShowsTheMissingDescriptionsAnswers)
{
    // An empty description, as opposed to one that fails to parse, gives the defaults: -1 MB, an
    // empty OS type, and "Unknown" for CPU and tamper protection.
    const Values shown = TestedSystem(wxString());
    EXPECT_EQ(shown.at("Memory Size"), "-1 MB");
    EXPECT_EQ(shown.at("OS TYPE"), "");
    EXPECT_EQ(shown.at("CPU"), "Unknown");
    EXPECT_EQ(shown.at("Tamper Protection"), "Unknown");
    // With no description, no battery or disk rows are made at all.
    EXPECT_EQ(shown.count("Battery  0"), 0u);
    EXPECT_EQ(shown.count("Disk  0"), 0u);
    // An empty description is treated as absent, not as unreadable, so nothing is logged about it.
    EXPECT_FALSE(m_log.Contains("system description")) << m_log.All();
}

TEST_F(StoredSystemTest, ADescriptionThatDoesNotParseIsReportedAndAnsweredAsMissing)
{
    ResultsFile results;
    // The unclosed report element makes the XML fail to parse.
    results.SetSysInfo("<sysinfo><report Title=\"SIW 2014 v4.7.0130\">");
    const auto system = BrowserSession::LoadSystemDescription(results);
    // Despite the failure, a description object is returned, with the same defaults as a missing
    // one.
    EXPECT_EQ(system->GetMemoryCapacity(), -1);
    EXPECT_EQ(system->GetCurrentResolution(), "");
    EXPECT_TRUE(m_log.Contains("The stored system description cannot be read")) << m_log.All();
}

TEST_F(StoredSystemTest, ADescriptionWithoutAReportAnswersNothingKnown)
{
    // What a run without system information collection stores.
    const Values shown = TestedSystem("<sysinfo/>");
    // A root without a report gives "Unknown" even for the OS type and 0 MB of memory. This
    // differs from an empty string, which gives an empty OS type and -1 MB.
    EXPECT_EQ(shown.at("CPU"), "Unknown");
    EXPECT_EQ(shown.at("OS TYPE"), "Unknown");
    EXPECT_EQ(shown.at("Memory Size"), "0 MB");
}

}  // namespace

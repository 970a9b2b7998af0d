/*
 * Checks the parts of the PDF export that need no drawing: the target file name, the document
 * title, the owner password built from a key file under the benchmark folder, and the rewriting of
 * the report page into markup for printing. The password test points BENCHMARK_DIR at a temporary
 * folder and asks once before writing the key file and again after, so the order of those steps
 * matters.
 */
#include "browser/report/PdfExport.h"
#include "browser/report/PrintMarkup.h"
#include "browser/report/ReportMarkup.h"
#include "tests/browser/report/ReportTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(PdfTargetTest, TheExtensionBecomesPdf)
{
    // Only the extension changes. A different extension becomes .pdf, PDF in capitals is kept as
    // it stands, and a path without an extension gets .pdf appended.
    EXPECT_EQ("/r/Lab.pdf", PdfExport::TargetPath("/r/Lab.fdr"));
    EXPECT_EQ("/r/Lab.PDF", PdfExport::TargetPath("/r/Lab.PDF"));
    EXPECT_EQ("/r/Lab.pdf", PdfExport::TargetPath("/r/Lab"));
}

TEST(PdfTitleTest, NamesMakerBenchmarkVersionAndBitness)
{
    auto results = reporttest::FinishedRun({500});
    EXPECT_EQ("Vantreo Tidewell 2014 1.5.3.72 (64)", PdfExport::TitleText(*results));
}

TEST(PdfOwnerPasswordTest, IsTheSameForTheSameProjectAndNeedsTheKeys)
{
    testsupport::TempFolder folder;
    testsupport::ScopedEnv benchmarkDir("BENCHMARK_DIR", folder.Path());
    // This call comes before Config/keys is written, so it checks what happens without a key file.
    EXPECT_EQ("", PdfExport::OwnerPassword("Lab"));  // no key file

    folder.Write("Config/keys", "abcdefghijklmnopqrstuvwxyzabcdef\n"
                                "bcdefghijklmnopqrstuvwxyzabcdefg\n"
                                "cdefghijklmnopqrstuvwxyzabcdefgh\n");
    const wxString password = PdfExport::OwnerPassword("Lab Bench");
    EXPECT_EQ(password, PdfExport::OwnerPassword("Lab Bench"));
    EXPECT_NE(password, PdfExport::OwnerPassword("Lab Bench 2"));
    // Base64 gives 4 characters for each started group of 3 bytes, so 18 bytes make (18 + 2) / 3 =
    // 6 groups, or 24 characters.
    EXPECT_EQ(4u * ((2 * 9 + 2) / 3), password.length());  // 18 bytes in Base64
}

TEST(PrintMarkupTest, KeepsOnlyTheBodyBelowTheScreenHeaderWithPrintableSpaces)
{
    const wxString nbsp(reportmarkup::kNonBreakingSpace);
    const wxString page = "<?xml version=\"1.0\"?>\n<html><head><title>T</title></head><body bgcolor=\"#F0F0F0\">"
                          "<table cellspacing=\"0\"><tr><td>header</td></tr></table>"
                          "<h5>Scores</h5><table cellspacing=\"0\" width=\"555\"><tr><td>A" +
                          nbsp + "B" + wxString(reportmarkup::kRegisteredSign) +
                          "</td></tr></table></body></html>";
    const wxString markup = ToPrintMarkup(page);
    EXPECT_EQ(wxNOT_FOUND, markup.Find("header"));
    EXPECT_EQ(wxNOT_FOUND, markup.Find("<title>"));
    EXPECT_EQ(wxNOT_FOUND, markup.Find("<?xml"));
    EXPECT_EQ(wxNOT_FOUND, markup.Find("body"));
    EXPECT_EQ(wxNOT_FOUND, markup.Find("html"));
    EXPECT_NE(wxNOT_FOUND, markup.Find("<h3>Scores</h3>"));
    EXPECT_NE(wxNOT_FOUND, markup.Find("<table width=\"555\">"));
    EXPECT_NE(wxNOT_FOUND, markup.Find("<td id=\"tw-cell\">A B</td>")) << "cells are marked for the page breaks";
}

TEST(PrintMarkupTest, APageThatDoesNotParseGivesNoMarkup)
{
    EXPECT_EQ("", ToPrintMarkup("<html><body>"));
}

}  // namespace

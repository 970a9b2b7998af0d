/*
 * Tests of the PDF export that check the written file with external tools: each test builds a
 * report page from a finished run, with fake system queries and English labels, exports it, and
 * reads the result through qpdf, pdfinfo and pdftoppm run as child processes. The fixture gives
 * every test its own temporary folder, named by BENCHMARK_DIR, and writes a keys file there before
 * each test, without which export writes nothing. Pages are rendered at 72 dots per inch, so the
 * rectangles checked for ink are in points of a 612 by 792 page.
 */
#include "browser/report/ChartFiles.h"
#include "browser/report/PdfExport.h"
#include "tests/browser/report/ChartPixels.h"
#include "tests/browser/report/ReportTestSupport.h"
#include "tests/browser/support/FileMadeIn.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "core/Utils.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/txtstrm.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

using namespace reporttest;

// Runs a program from an argument list; its standard output, one line each.
wxArrayString RunProgram(const std::vector<wxString>& arguments)
{
    // The UTF-8 buffers are held in their own vector so the pointers taken into argv stay valid
    // through the call; argv ends with a null pointer, as the array form of wxExecute requires.
    std::vector<wxCharBuffer> buffers;
    std::vector<char*> argv;
    for (const wxString& argument : arguments)
        buffers.push_back(argument.utf8_str());
    for (wxCharBuffer& buffer : buffers)
        argv.push_back(buffer.data());
    argv.push_back(nullptr);
    wxProcess process;
    process.Redirect();
    // With wxEXEC_SYNC the call waits for the program to exit and returns its exit code, so any
    // nonzero status, such as qpdf's 3 for warnings, fails the test while the output is still
    // returned.
    const long status = wxExecute(argv.data(), wxEXEC_SYNC, &process);
    EXPECT_EQ(0, status) << arguments[0];
    wxArrayString output;
    wxTextInputStream text(*process.GetInputStream());
    // Blank lines are dropped, so the array can hold fewer entries than the program printed lines.
    while (!process.GetInputStream()->Eof()) {
        const wxString line = text.ReadLine();
        if (!line.empty())
            output.Add(line);
    }
    return output;
}

// Dark pixels in a rectangle of a page image.
int InkIn(const wxImage& page, const wxRect& area)
{
    // Counts pixels whose red channel is below 160; both edges are inclusive, so wxRect(250, 760,
    // 110, 20) covers x 250 to 359 and y 760 to 779.
    int ink = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
            ink += page.GetRed(x, y) < 160 ? 1 : 0;
    return ink;
}

class PdfExportGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Export needs this file; the last test removes it to check that nothing is written.
        folder_.Write("Config/keys", "abcdefghijklmnopqrstuvwxyzabcdef\n"
                                     "bcdefghijklmnopqrstuvwxyzabcdefg\n"
                                     "cdefghijklmnopqrstuvwxyzabcdefgh\n");
    }

    // The number of pages pdfinfo finds; 0 when it finds none.
    long PageCount(const wxString& pdf)
    {
        // Stays 0 when no line starts with "Pages:" or its number does not parse.
        long pages = 0;
        for (const wxString& line : RunProgram({"pdfinfo", pdf}))
            if (line.StartsWith("Pages:"))
                line.AfterFirst(':').Trim(false).ToLong(&pages);
        return pages;
    }

    // Page n of the PDF at 72 dots per inch (one pixel a point).
    wxImage RenderPage(const wxString& pdf, int page)
    {
        // With -singlefile pdftoppm writes exactly the prefix plus ".png", and -f and -l set to
        // the same number select that one page.
        const wxString prefix = folder_.File(wxString::Format("page%d", page));
        const wxString number = wxString::Format("%d", page);
        RunProgram({"pdftoppm", "-r", "72", "-png", "-singlefile", "-f", number, "-l", number, pdf, prefix});
        wxImage image;
        EXPECT_TRUE(image.LoadFile(prefix + ".png", wxBITMAP_TYPE_PNG));
        return image;
    }

    testsupport::TempFolder folder_;
    // Declared after folder_ because members are initialised in declaration order, so the folder
    // exists before its path is read.
    testsupport::ScopedEnv benchmarkDir_{"BENCHMARK_DIR", folder_.Path()};
    FakeSystemQueries system_;
    EnglishLabels labels_;
    ChartFiles charts_;
};

TEST_F(PdfExportGuiTest, WritesAProtectedLetterPdfWithFootersOnEveryPage)
{
    // Forty iterations make the report long enough for at least two pages; asked for "Lab.fdr",
    // the export writes "Lab.pdf" beside it and no file under the asked name.
    auto results = FinishedRun(std::vector<double>(40, 500));
    ReportPage page(*results, system_, labels_, charts_);
    ASSERT_TRUE(PdfExport::Export(*results, page, folder_.File("Lab.fdr")));
    const wxString pdf = folder_.File("Lab.pdf");
    ASSERT_TRUE(wxFileName::FileExists(pdf));
    EXPECT_FALSE(wxFileName::FileExists(folder_.File("Lab.fdr")));

    // Revision 4 with AES and an empty user password: the file opens without a password, but
    // modification is not allowed.
    const wxString encryption = JoinLines(RunProgram({"qpdf", "--show-encryption", pdf}));
    EXPECT_NE(wxNOT_FOUND, encryption.Find("R = 4")) << encryption;
    EXPECT_NE(wxNOT_FOUND, encryption.Find("stream encryption method: AESv2")) << encryption;
    EXPECT_NE(wxNOT_FOUND, encryption.Find("print high resolution: allowed")) << encryption;
    EXPECT_NE(wxNOT_FOUND, encryption.Find("extract for any purpose: allowed")) << encryption;
    EXPECT_NE(wxNOT_FOUND, encryption.Find("modify anything: not allowed")) << encryption;
    EXPECT_NE(wxNOT_FOUND, encryption.Find("User password = \n")) << encryption;
    // The owner password lifts the protection.
    RunProgram({"qpdf", "--password=" + PdfExport::OwnerPassword("Lab Bench"), "--decrypt", pdf, folder_.File("open.pdf")});

    const wxArrayString info = RunProgram({"pdfinfo", pdf});
    const wxString infoText = JoinLines(info);
    EXPECT_NE(wxNOT_FOUND, infoText.Find("Vantreo Tidewell 2014 1.5.3.72 (64) - Lab Bench Results"))
        << infoText;
    EXPECT_NE(wxNOT_FOUND, infoText.Find("612 x 792 pts")) << infoText;
    const long pages = PageCount(pdf);
    ASSERT_GE(pages, 2);

    // The run facts below the rule on the first page, and the footers.
    const wxImage first = RenderPage(pdf, 1);
    // 612 pixels at 72 dots per inch is the letter width in points; the band from y 760 is where
    // the footer is drawn.
    ASSERT_EQ(612, first.GetWidth());
    EXPECT_GT(InkIn(first, wxRect(40, 90, 500, 100)), 200);
    EXPECT_GT(InkIn(first, wxRect(250, 760, 110, 20)), 20);
    const wxImage last = RenderPage(pdf, static_cast<int>(pages));
    EXPECT_GT(InkIn(last, wxRect(40, 30, 500, 300)), 200);
    EXPECT_GT(InkIn(last, wxRect(250, 760, 110, 20)), 20);
    // Nothing is drawn in the margin beside the footer.
    EXPECT_EQ(0, InkIn(last, wxRect(0, 760, 200, 20)));
}

TEST_F(PdfExportGuiTest, TheHeaderLinksToTheMakerAndQpdfFindsNothingToWarnOf)
{
    wxFileName::Mkdir(folder_.File("Images/en"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // A solid dark header: with red at 20, every pixel counts as ink, so the 500 by 25 area
    // checked below holds up to 12500 inked pixels.
    wxImage header(555, 35);
    header.SetRGB(wxRect(0, 0, 555, 35), 20, 60, 90);
    ASSERT_TRUE(header.SaveFile(folder_.File("Images/en/Results.png"), wxBITMAP_TYPE_PNG));
    auto results = FinishedRun({500});
    ReportPage page(*results, system_, labels_, charts_);
    ASSERT_TRUE(PdfExport::Export(*results, page, folder_.File("Lab.pdf")));

    // qpdf exits with 3 on warnings (a reference to a missing object).
    RunProgram({"qpdf", "--check", folder_.File("Lab.pdf")});
    // Decrypted in QDF form, the objects are left uncompressed, so the link's bytes can be
    // searched directly.
    RunProgram({"qpdf", "--password=" + PdfExport::OwnerPassword("Lab Bench"), "--decrypt", "--qdf",
                folder_.File("Lab.pdf"), folder_.File("open.pdf")});
    const std::string open = testsupport::TempFolder::ReadBytes(folder_.File("open.pdf"));
    EXPECT_NE(open.find("/URI (https://www.vantreo.com/)"), std::string::npos);
    EXPECT_NE(open.find("/Subtype /Link"), std::string::npos);
    EXPECT_GT(InkIn(RenderPage(folder_.File("Lab.pdf"), 1), wxRect(40, 35, 500, 25)), 5000) << "the header is drawn";
}

TEST_F(PdfExportGuiTest, PrintsBothChartsWithoutATemporaryFile)
{
    auto results = FinishedRun({500});
    const wxString pdf = folder_.File("Lab.pdf");
    {
        // A full temporary folder left the charts out; one that is watched
        // shows whether they need it at all.
        const testsupport::TempFolder temporary;
        const testsupport::ScopedEnv temporaryFolder("TMPDIR", temporary.Path());
        // Any file created in the watched temporary folder during export makes Any() true.
        const browsertest::FileMadeIn made(temporary.Path());
        ReportPage page(*results, system_, labels_, charts_);
        ASSERT_TRUE(PdfExport::Export(*results, page, pdf));
        EXPECT_FALSE(made.Any());
    }
    ChartPixels printed;
    for (int n = 1; n <= PageCount(pdf); ++n) {
        const ChartPixels pixels = CountChartPixels(RenderPage(pdf, n));
        // Battery line pixels are summed over all pages, while the calibration bar counts only its
        // fullest page, so a bar split across a page break does not pass.
        printed.batteryLine += pixels.batteryLine;
        printed.calibrationBar = std::max(printed.calibrationBar, pixels.calibrationBar);
    }
    EXPECT_GT(printed.batteryLine, 100);
    EXPECT_GT(printed.calibrationBar, 60);
}

TEST_F(PdfExportGuiTest, WritesNothingWithoutTheKeys)
{
    wxRemoveFile(folder_.File("Config/keys"));
    auto results = FinishedRun({500});
    ReportPage page(*results, system_, labels_, charts_);
    // Silences the error the failing export logs.
    wxLogNull quiet;
    EXPECT_FALSE(PdfExport::Export(*results, page, folder_.File("Lab.pdf")));
    EXPECT_FALSE(wxFileName::FileExists(folder_.File("Lab.pdf")));
}

}  // namespace

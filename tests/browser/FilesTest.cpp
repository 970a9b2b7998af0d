// Which files enter the browser, its list of them and its label texts.
#include "browser/BrowserLabels.h"
#include "browser/FileList.h"
#include "browser/ResultFileCheck.h"
#include "controller/ResultsFile.h"
#include "browser/SaveTarget.h"
#include "browser/WindowTexts.h"
#include "platform/Platform.h"
#include "tests/browser/support/BrowserTestSupport.h"
#include "tests/browser/support/FileMadeIn.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <unistd.h>

namespace {

class ResultFileCheckTest : public browsertest::BrowserTest {};

TEST_F(ResultFileCheckTest, OnlyExistingSignedFilesAreAcceptedAndTheOthersRefusedWithTheirReason)
{
    const wxString tampered = WriteResults("Results/tampered.fdr", "Lab");
    Tamper(tampered);
    const wxString oversized = WriteFile("Results/huge.fdr", "<results>");
    // truncate extends the file with zero bytes to one byte past the limit, so the size check
    // trips without the test writing that much data.
    ASSERT_EQ(truncate(oversized.fn_str(), static_cast<off_t>(kMaxResultFileBytes + 1)), 0);
    // An empty path counts as missing, like an absent file. An unclosed document and a well-formed
    // one with another root element are both unreadable.
    const struct {
        wxString path;
        ResultFileProblem problem;
    } cases[] = {
        {WriteResults("Results/good.fdr", "Lab"), ResultFileProblem::kNone},
        {tampered, ResultFileProblem::kSignature},
        {Path("Results/missing.fdr"), ResultFileProblem::kMissing},
        {wxString(), ResultFileProblem::kMissing},
        {WriteFile("Results/garbage.fdr", "<results><data>"), ResultFileProblem::kUnreadable},
        {WriteFile("Results/other.fdr", "<aggregation/>"), ResultFileProblem::kUnreadable},
        {oversized, ResultFileProblem::kTooLarge},
    };
    // The three checks must agree for every case: only kNone verifies, and only kNone has no
    // description.
    for (const auto& c : cases) {
        EXPECT_EQ(CheckResultFile(c.path), c.problem) << c.path;
        EXPECT_EQ(IsVerifiedResultFile(c.path), c.problem == ResultFileProblem::kNone) << c.path;
        EXPECT_EQ(DescribeProblem(c.problem).empty(), c.problem == ResultFileProblem::kNone) << c.path;
    }
}

TEST_F(ResultFileCheckTest, DroppedFoldersGiveEveryVerifiedResultFileBelowThem)
{
    const wxString top = WriteResults("Drop/a.fdr", "A");
    const wxString nested = WriteResults("Drop/deep/.hidden/b.fdr", "B");
    Tamper(WriteResults("Drop/deep/bad.fdr", "C"));
    WriteFile("Drop/notes.txt", "not a result");
    const wxString capitals = WriteResults("Other/C.FDR", "C");
    const wxString wrongExtension = WriteResults("Other/c.xml", "C");

    wxArrayString dropped;
    // A folder, two files with unusual extensions and a missing file are dropped together.
    for (const wxString& name : {Path("Drop"), capitals, wrongExtension, Path("Other/none.fdr")})
        dropped.Add(name);
    const DroppedResultFiles files = CollectDroppedResultFiles(dropped);
    // The folder is searched recursively, including a hidden folder, in the order top, nested. The
    // upper-case .FDR extension is accepted. The .xml file and notes.txt are left out without
    // being refused.
    EXPECT_EQ(std::vector<wxString>(files.accepted.begin(), files.accepted.end()),
              (std::vector<wxString>{top, nested, capitals}));
    // Only files that are candidates but fail are refused, in the order met: the tampered file
    // inside the folder, then the missing one.
    ASSERT_EQ(files.refused.size(), 2u);
    EXPECT_EQ(files.refused[0].path, Path("Drop/deep/bad.fdr"));
    EXPECT_EQ(files.refused[0].problem, ResultFileProblem::kSignature);
    EXPECT_EQ(files.refused[1].path, Path("Other/none.fdr"));
    EXPECT_EQ(files.refused[1].problem, ResultFileProblem::kMissing);
}

TEST_F(ResultFileCheckTest, AResultVerifiesInAnInstallationNamedInAnyLanguageWithoutATemporaryFile)
{
    // The installation in a folder a German or Chinese desktop names; the
    // process's locale is C, as no program sets one.
    const wxString folder = CopyInstallationIntoAFolderNamedInAnyLanguage();
    // The installation is read from the copy in the folder named in another language.
    const testsupport::ScopedEnv installation("BENCHMARK_DIR", Path(folder));
    const wxString project = wxString::FromUTF8("测试");
    // Folder and file names carry non-ASCII characters and a space, while the locale stays C.
    const wxString path = WriteResults(folder + wxString::FromUTF8("Results/测试-2024-05-01 12.00/测试.fdr"), project);

    // Verifying needs no temporary file, so that a full or unwritable
    // temporary folder never makes a good result look unreadable.
    const testsupport::TempFolder temporary;
    // TMPDIR points at a fresh, empty folder that FileMadeIn watches. The final check proves that
    // verifying created nothing there.
    const testsupport::ScopedEnv temporaryFolder("TMPDIR", temporary.Path());
    const browsertest::FileMadeIn made(temporary.Path());
    std::string bytes;
    ResultsFile results;
    EXPECT_EQ(ResultFileProblem::kNone, ReadVerifiedResult(path, bytes, results)) << m_log.All();
    EXPECT_EQ(project, results.GetProjectName());
    // The bytes handed out are exactly the file's content.
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(path), bytes);
    Tamper(path);
    // The same path, once changed, must fail on its signature, so verification really reads the
    // content.
    EXPECT_EQ(ResultFileProblem::kSignature, CheckResultFile(path));
    EXPECT_FALSE(made.Any());
}

TEST(SaveTargetTest, ATypedExtensionDecidesAndOnlyANameWithoutOneTakesTheFilter)
{
    const struct {
        const char* path;
        int filter;
        SaveKind kind;
        const char* target;
    } cases[] = {
        {"/some/folder/name.pdf", kFdrFilter, SaveKind::kPdf, "/some/folder/name.pdf"},
        {"/some/folder/name.PDF", kFdrFilter, SaveKind::kPdf, "/some/folder/name.PDF"},
        {"/r/Lab.fdr", kPdfFilter, SaveKind::kFdr, "/r/Lab.fdr"},
        {"/r/Lab", kPdfFilter, SaveKind::kPdf, "/r/Lab.pdf"},
        {"/r/Lab", kFdrFilter, SaveKind::kFdr, "/r/Lab.fdr"},
        {"/r/Lab.v2", kPdfFilter, SaveKind::kPdf, "/r/Lab.v2.pdf"},
        {"/r/Lab", 7, SaveKind::kNothing, ""},
        {"/r/", kFdrFilter, SaveKind::kNothing, ""},
    };
    for (const auto& c : cases) {
        const SaveTarget target = ChooseSaveTarget(c.path, c.filter);
        EXPECT_EQ(target.kind, c.kind) << c.path;
        EXPECT_EQ(target.path, c.target) << c.path;
    }
}

TEST_F(ResultFileCheckTest, OnlyTheVerifiedBytesAreGivenOutWithTheResultTheyHold)
{
    const wxString good = WriteResults("Results/good.fdr", "Lab");
    std::string bytes;
    ResultsFile results;
    ASSERT_EQ(ReadVerifiedResult(good, bytes, results), ResultFileProblem::kNone);
    EXPECT_EQ(bytes, testsupport::TempFolder::ReadBytes(good));
    EXPECT_EQ(results.GetProjectName(), "Lab");

    // Cut short, tampered with or gone: nothing is given out, the result read before stays.
    ASSERT_EQ(truncate(good.fn_str(), static_cast<off_t>(bytes.size() / 2)), 0);
    EXPECT_EQ(ReadVerifiedResult(good, bytes, results), ResultFileProblem::kUnreadable);
    // A failed read empties the bytes instead of leaving those of the earlier good file.
    EXPECT_TRUE(bytes.empty());
    const wxString tampered = WriteResults("Results/tampered.fdr", "Other");
    Tamper(tampered);
    EXPECT_EQ(ReadVerifiedResult(tampered, bytes, results), ResultFileProblem::kSignature);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadVerifiedResult(Path("Results/gone.fdr"), bytes, results), ResultFileProblem::kMissing);
    // After the three failures, the results object still holds the project read first.
    EXPECT_EQ(results.GetProjectName(), "Lab");
}

TEST(FileListTest, NewFilesGoOnTopAndAFileIsListedOnce)
{
    FileList files;
    EXPECT_EQ(files.Add("/r/a.fdr", 0), 0);
    EXPECT_EQ(files.Add("/r/b.fdr", 0), 0);
    // Trace: [a], then [b, a]. Adding a again returns its existing position 1 without moving it,
    // and makes it current.
    EXPECT_EQ(files.Add("/r/a.fdr", 0), 1);
    EXPECT_EQ(files.Current(), "/r/a.fdr");
    EXPECT_EQ(files.Count(), 2u);
    // The new entry goes on top, giving [A, b, a]. Removing 0 leaves [b, a], and removing out of
    // range fails.
    EXPECT_EQ(files.Add("/r/A.fdr", 0), 0) << "paths compare exactly";
    EXPECT_TRUE(files.Remove(0));
    EXPECT_FALSE(files.Remove(5));
    EXPECT_EQ(files.Path(0), "/r/b.fdr");
    // DisplayName is the last path component, spaces kept.
    EXPECT_EQ(FileList::DisplayName("/r/deep/Lab 1.fdr"), "Lab 1.fdr");
}

TEST(FileListTest, MarksStayWithTheirFilesAndGoWhenAFileVerifiesAgain)
{
    FileList files;
    // Each listed path with its mark, in the order of the list.
    using Marks = std::vector<std::pair<wxString, ResultFileProblem>>;
    // Snapshot of every path and its problem, in list order, so one comparison checks both order
    // and marks.
    auto marks = [&] {
        Marks listed;
        for (size_t i = 0; i < files.Count(); ++i)
            listed.emplace_back(files.Path(i), files.Problem(i));
        return listed;
    };
    files.Add("/r/a.fdr", 0);
    files.AddUnverified("/r/b.fdr", 0, ResultFileProblem::kSignature);
    files.Add("/r/c.fdr", 0);
    files.AddUnverified("/r/d.fdr", 0, ResultFileProblem::kUnreadable);
    // The list is now [d, c, b, a]. The unverified files were listed but c, the last verified one,
    // stays current.
    EXPECT_EQ(files.Current(), "/r/c.fdr") << "a file that did not verify never becomes current";

    // Removing c, then position 0 (d), leaves [b, a].
    EXPECT_TRUE(files.Remove(files.Find("/r/c.fdr")));
    EXPECT_TRUE(files.Remove(0));
    EXPECT_EQ(marks(), (Marks{{"/r/b.fdr", ResultFileProblem::kSignature}, {"/r/a.fdr", ResultFileProblem::kNone}}));

    // Fixed and opened again, a file loses its mark; changed, one gets it.
    EXPECT_EQ(files.Add("/r/b.fdr", 0), 0);
    EXPECT_EQ(files.AddUnverified("/r/a.fdr", 0, ResultFileProblem::kTooLarge), 1);
    EXPECT_EQ(marks(), (Marks{{"/r/b.fdr", ResultFileProblem::kNone}, {"/r/a.fdr", ResultFileProblem::kTooLarge}}));
    EXPECT_EQ(files.Current(), "/r/b.fdr");
}

TEST(BrowserLabelsTest, LabelsFollowTheLanguageAndAreNamedByTheirEnglishText)
{
    const BrowserLabels english(platform::kLanguageEnglish);
    const BrowserLabels german(platform::kLanguageGerman);
    const BrowserLabels chinese(platform::kLanguageChinese);
    // The 52 labels of the report, the reason of an invalid result and the
    // row of a run on the simulated notebook.
    EXPECT_EQ(english.Count(), 55u);
    EXPECT_EQ(german.Count(), 55u);
    EXPECT_EQ(english.Get("Project name"), "Project name");
    EXPECT_EQ(german.Get("Project name"), "Name des Projekts");
    EXPECT_EQ(chinese.Get("Project name"), wxString::FromUTF8("项目名称"));
    // Keys are matched exactly, trailing spaces included. The German text keeps two spaces, the
    // Chinese one has one.
    EXPECT_EQ(german.Get("Scores  "), wxString::FromUTF8("Spielstände  "));
    EXPECT_EQ(chinese.Get("Scores  "), wxString::FromUTF8("分数 "));
    EXPECT_EQ(german.Get(BrowserLabels::kDisclaimerParagraph).Last(), ' ');
    // The English calibration paragraph must hold exactly two '%' characters.
    EXPECT_EQ(english.Get(BrowserLabels::kCalibrationParagraph).Freq('%'), 2u);
    // An unknown key is returned unchanged as its own text.
    EXPECT_EQ(german.Get("No such label"), "No such label");
}

TEST(WindowTextsTest, TitleNamesMakerProductAndVersionInTheLanguage)
{
    EXPECT_EQ(WindowTexts(platform::kLanguageEnglish).Title("Vantreo", "Tidewell 2014", "1.0"),
              "Vantreo Tidewell 2014 1.0 Results Browser");
    EXPECT_EQ(WindowTexts(platform::kLanguageGerman).Title("Vantreo", "Tidewell 2014", "1.0"),
              "Vantreo Tidewell 2014 1.0 Browser zur Anzeige der Ergebnisse");
    // A language number not among the platform constants, here 1036, gets the English text.
    EXPECT_EQ(WindowTexts(1036).open, "Open FDR");
}

}  // namespace

// Which files enter the browser, its list of them and its label texts.
#include "browser/BrowserLabels.h"
#include "browser/FileList.h"
#include "browser/ResultFileCheck.h"
#include "browser/WindowTexts.h"
#include "platform/Platform.h"
#include "tests/browser/support/BrowserTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ResultFileCheckTest : public browsertest::BrowserTest {};

TEST_F(ResultFileCheckTest, OnlyExistingSignedFilesAreAccepted)
{
    const wxString good = WriteResults("Results/good.fdr", "Lab");
    const wxString tampered = WriteResults("Results/tampered.fdr", "Lab");
    Tamper(tampered);
    EXPECT_TRUE(IsVerifiedResultFile(good));
    EXPECT_FALSE(IsVerifiedResultFile(tampered));
    EXPECT_FALSE(IsVerifiedResultFile(Path("Results/missing.fdr")));
    EXPECT_FALSE(IsVerifiedResultFile(wxString()));
    EXPECT_FALSE(IsVerifiedResultFile(WriteFile("Results/garbage.fdr", "<results><data>")));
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
    for (const wxString& name : {Path("Drop"), capitals, wrongExtension, Path("Other/none.fdr")})
        dropped.Add(name);
    const wxArrayString accepted = CollectDroppedResultFiles(dropped);
    EXPECT_EQ(std::vector<wxString>(accepted.begin(), accepted.end()),
              (std::vector<wxString>{top, nested, capitals}));
}

TEST(FileListTest, NewFilesGoOnTopAndAFileIsListedOnce)
{
    FileList files;
    EXPECT_EQ(files.Add("/r/a.fdr", 0), 0);
    EXPECT_EQ(files.Add("/r/b.fdr", 0), 0);
    EXPECT_EQ(files.Add("/r/a.fdr", 0), 1);
    EXPECT_EQ(files.Current(), "/r/a.fdr");
    EXPECT_EQ(files.Count(), 2u);
    EXPECT_EQ(files.Add("/r/A.fdr", 0), 0) << "paths compare exactly";
    EXPECT_TRUE(files.Remove(0));
    EXPECT_FALSE(files.Remove(5));
    EXPECT_EQ(files.Path(0), "/r/b.fdr");
    EXPECT_EQ(FileList::DisplayName("/r/deep/Lab 1.fdr"), "Lab 1.fdr");
}

TEST(BrowserLabelsTest, LabelsFollowTheLanguageAndAreNamedByTheirEnglishText)
{
    const BrowserLabels english(platform::kLanguageEnglish);
    const BrowserLabels german(platform::kLanguageGerman);
    const BrowserLabels chinese(platform::kLanguageChinese);
    EXPECT_EQ(english.Count(), 52u);
    EXPECT_EQ(german.Count(), 52u);
    EXPECT_EQ(english.Get("Project name"), "Project name");
    EXPECT_EQ(german.Get("Project name"), "Name des Projekts");
    EXPECT_EQ(chinese.Get("Project name"), wxString::FromUTF8("项目名称"));
    EXPECT_EQ(german.Get("Scores  "), wxString::FromUTF8("Spielstände  "));
    EXPECT_EQ(chinese.Get("Scores  "), wxString::FromUTF8("分数 "));
    EXPECT_EQ(german.Get(BrowserLabels::kDisclaimerParagraph).Last(), ' ');
    EXPECT_EQ(english.Get(BrowserLabels::kCalibrationParagraph).Freq('%'), 2u);
    EXPECT_EQ(german.Get("No such label"), "No such label");
}

TEST(WindowTextsTest, TitleNamesMakerProductAndVersionInTheLanguage)
{
    EXPECT_EQ(WindowTexts(platform::kLanguageEnglish).Title("Vantreo", "Tidewell 2014", "1.0"),
              "Vantreo Tidewell 2014 1.0 Results Browser");
    EXPECT_EQ(WindowTexts(platform::kLanguageGerman).Title("Vantreo", "Tidewell 2014", "1.0"),
              "Vantreo Tidewell 2014 1.0 Browser zur Anzeige der Ergebnisse");
    EXPECT_EQ(WindowTexts(1036).open, "Open FDR");
}

}  // namespace

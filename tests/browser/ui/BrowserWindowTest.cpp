// The browser's window with signed result files made by the test.
#include "browser/BrowserIds.h"
#include "browser/BrowserSession.h"
#include "browser/FDRDropTarget.h"
#include "browser/ResultBrowserFrame.h"
#include "browser/ReportBuilder.h"
#include "browser/UploadRequest.h"
#include "browser/UploadSettings.h"
#include "controller/ResultsFile.h"
#include "sysdesc/SysDesController.h"
#include "tests/browser/report/ChartPixels.h"
#include "tests/browser/report/FinishedRun.h"
#include "tests/browser/support/BrowserTestSupport.h"
#include "tests/browser/support/FileMadeIn.h"
#include "tests/browser/ui/FileDialogScript.h"
#include "tests/support/EventLoop.h"
#include "tests/sysdesc/ReportFixtures.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dirctrl.h>
#include <wx/filesys.h>
#include <wx/html/htmlwin.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <unistd.h>

#include <functional>
#include <set>

namespace {

class BrowserWindowTest : public browsertest::BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        session_ = std::make_unique<BrowserSession>(platform::kLanguageEnglish, CreateReportBuilder());
        session_->SetWarningSink([this](const wxString& text) { warnings_.Add(text); });
        frame_ = session_->CreateFrame("Vantreo Tidewell 2014 Results Browser");
        frame_->Show();
    }

    void TearDown() override
    {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        session_.reset();
        BrowserTest::TearDown();
    }

    std::vector<wxString> Listed() const
    {
        const wxArrayString names = frame_->GetFileChoice()->GetStrings();
        return std::vector<wxString>(names.begin(), names.end());
    }
    wxString Shown() const { return frame_->GetHtmlView()->ToText(); }
    // The notice line's text; it wraps at the window's width.
    wxString Notice() const
    {
        wxString text = frame_->GetNotice()->GetLabelText();
        text.Replace("\n", " ");
        return text;
    }

    // Save and Submit: both on, or both off.
    bool ButtonsOn() const { return frame_->GetSaveButton()->IsEnabled() && frame_->GetSubmitButton()->IsEnabled(); }
    bool ButtonsOff() const
    {
        return !frame_->GetSaveButton()->IsEnabled() && !frame_->GetSubmitButton()->IsEnabled();
    }

    // Selects the list's entry `index` as the user does.
    void Select(int index)
    {
        frame_->GetFileChoice()->SetSelection(index);
        wxCommandEvent selection(wxEVT_CHOICE, browserid::kFileList);
        selection.SetInt(index);
        selection.SetEventObject(frame_->GetFileChoice());
        frame_->GetFileChoice()->GetEventHandler()->ProcessEvent(selection);
    }

    void Press(wxButton* button)
    {
        wxCommandEvent press(wxEVT_BUTTON, button->GetId());
        press.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(press);
    }
    // Presses Submit with a results server of the test's own that answers
    // the requests with `replies`.
    void SubmitTo(const std::vector<std::string>& replies)
    {
        browsertest::TinyHttpServer server(replies);
        SubmitAt(server.Port());
    }
    // Presses Submit with nothing listening where the upload goes.
    void SubmitToNoServer()
    {
        unsigned short closedPort = 0;
        { browsertest::TinyHttpServer gone({}); closedPort = gone.Port(); }
        SubmitAt(closedPort);
    }
    void SubmitAt(unsigned short port)
    {
        platform::IRegistry& registry = platform::Registry();
        registry.WriteString(UploadSettings::kKey, "UploadServer", "127.0.0.1");
        registry.WriteString(UploadSettings::kKey, "UploadAccessKey", "ab_1234");
        registry.WriteLong(UploadSettings::kKey, "UploadPort", port);
        Press(frame_->GetSubmitButton());
    }
    // A new session whose window speaks `language`.
    void Reopen(int language)
    {
        // The frame goes at the next idle time, and tells its session so:
        // the session must still be there then.
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        session_ = std::make_unique<BrowserSession>(language, CreateReportBuilder());
        session_->SetWarningSink([this](const wxString& text) { warnings_.Add(text); });
        frame_ = session_->CreateFrame("Vantreo Tidewell 2014 Results Browser");
        frame_->Show();
    }
    // Presses Save and answers the dialog: the format, then the name typed
    // (a whole path where it names another folder), then its Save button;
    // the replace question gets `replace`. Records what the dialog offered
    // and the questions it asked.
    void Save(const wxString& typed, int format, bool replace = false)
    {
        using Script = browsertest::FileDialogScript;
        Script script({Script::ChooseFormat(format), Script::Type(typed), Script::Press(wxID_OK)}, {replace});
        Press(frame_->GetSaveButton());
        for (const auto* said : {&script.offered, &script.questions})
            for (const wxString& text : *said)
                asked_.Add(text);
    }

    std::unique_ptr<BrowserSession> session_;
    ResultBrowserFrame* frame_ = nullptr;
    wxArrayString warnings_;
    wxArrayString asked_;
};

TEST_F(BrowserWindowTest, ASignedFileIsListedAndItsReportShown)
{
    EXPECT_FALSE(frame_->GetSaveButton()->IsEnabled());
    EXPECT_FALSE(frame_->GetSubmitButton()->IsEnabled());
    const wxString lab = WriteResults("Results/Lab.fdr", "Lab & <Bench>");
    const wxString second = WriteResults("Results/Second.fdr", "Second");

    session_->OpenFiles(wxArrayString(1, &lab));
    session_->OpenFiles(wxArrayString(1, &second));
    session_->OpenFiles(wxArrayString(1, &lab));

    EXPECT_EQ(Listed(), (std::vector<wxString>{"Second.fdr", "Lab.fdr"}));
    EXPECT_EQ(frame_->GetFileChoice()->GetStringSelection(), "Lab.fdr");
    EXPECT_EQ(frame_->GetCurrentPath(), lab);
    EXPECT_TRUE(Shown().Contains("Lab & <Bench>")) << Shown();
    EXPECT_TRUE(Shown().Contains("Tidewell 2014")) << Shown();
    EXPECT_TRUE(frame_->GetSaveButton()->IsEnabled());
    EXPECT_TRUE(frame_->GetSubmitButton()->IsEnabled());
    EXPECT_EQ(session_->GetLastOpened(), lab);
}

TEST_F(BrowserWindowTest, TheReportShowsTheSystemDescriptionOfTheFileShown)
{
    const wxString described = WriteResults("Results/Described.fdr", "Described", "Tidewell 2014",
                                            sysdesctest::NewestReport());
    const wxString bare = WriteResults("Results/Bare.fdr", "Bare");

    session_->OpenFiles(wxArrayString(1, &described));
    for (const char* value : {"Core i7; Core i7 B", "16384 MB", "Windows 10 Pro", "10.0.19041",
                              "1920 x 1080 @ 60 Hz", "512 GB NVMe", "GeForce", "Wi-Fi"})
        EXPECT_TRUE(Shown().Contains(value)) << value << "\n" << Shown();
    EXPECT_EQ(session_->GetSystem().GetParserIndex(), 22);

    // The next file's description replaces the shown one.
    session_->OpenFiles(wxArrayString(1, &bare));
    EXPECT_TRUE(Shown().Contains("-1 MB")) << Shown();
    EXPECT_FALSE(Shown().Contains("Core i7")) << Shown();
}

TEST_F(BrowserWindowTest, ATamperedFileIsListedAsNotVerifiedAndTheReportShownStays)
{
    const wxString lab = WriteResults("Results/Lab.fdr", "Lab");
    session_->OpenFiles(wxArrayString(1, &lab));
    const wxString tampered = WriteResults("Results/Tampered.fdr", "Tampered");
    Tamper(tampered);
    m_log.Clear();

    session_->OpenFiles(wxArrayString(1, &tampered));

    EXPECT_EQ(Listed(), (std::vector<wxString>{"Tampered.fdr (not verified)", "Lab.fdr"}));
    EXPECT_EQ(frame_->GetFileChoice()->GetStringSelection(), "Lab.fdr");
    EXPECT_TRUE(m_log.Contains("The result file " + tampered + " was not opened: its signature does not match"))
        << m_log.All();
    EXPECT_EQ(Notice(),
              "Tampered.fdr was not opened: its signature does not match its content.");
    EXPECT_TRUE(Shown().Contains("Lab")) << Shown();
    EXPECT_FALSE(Shown().Contains("Tampered"));
    EXPECT_EQ(session_->GetResults()->GetProjectName(), "Lab");
    EXPECT_TRUE(frame_->GetSaveButton()->IsEnabled());
}

// A result shown, then changed on disk, then opened again by a later start
// (its hand-over), Open or a drop: its entry and the view both say that it
// was not opened, and nothing of it is left to save or send. Fixed and
// opened again, it loses its mark and is shown.
TEST_F(BrowserWindowTest, AResultShownThatNoLongerVerifiesWhenOpenedAgainIsShownNoMore)
{
    const wxString lab = Path("Results/Lab.fdr");
    const wxString other = WriteResults("Results/Other.fdr", "Other");
    session_->OpenFiles(wxArrayString(1, &other));
    const wxString why = "Lab.fdr was not opened: its signature does not match its content.";
    // Opens the result, and for as long as the opening is queued waits
    // until `opened` holds.
    using Opened = std::function<bool()>;
    const struct {
        const char* way;
        std::function<void(const Opened& opened)> open;
    } openings[] = {
        {"opened", [&](const Opened&) { session_->OpenFiles(wxArrayString(1, &lab)); }},
        {"dropped",
         [&](const Opened& opened) {
             ASSERT_TRUE(frame_->GetFileDropTarget()->OnDropFiles(0, 0, wxArrayString(1, &lab)));
             testsupport::PumpUntil(opened);
         }},
    };
    for (const auto& opening : openings) {
        const wxString project = wxString("Lab ") + opening.way;
        WriteResults("Results/Lab.fdr", project);
        opening.open([&] { return Shown().Contains(project); });
        ASSERT_TRUE(Shown().Contains(project)) << Shown();
        Tamper(lab);

        opening.open([&] { return Notice() == why; });
        EXPECT_EQ(Notice(), why) << opening.way;
        EXPECT_EQ(Listed(), (std::vector<wxString>{"Lab.fdr (not verified)", "Other.fdr"})) << opening.way;
        EXPECT_EQ(frame_->GetFileChoice()->GetStringSelection(), "Lab.fdr (not verified)") << opening.way;
        EXPECT_TRUE(Shown().Contains(why)) << opening.way << "\n" << Shown();
        EXPECT_FALSE(Shown().Contains(project)) << opening.way << "\n" << Shown();
        EXPECT_EQ(session_->GetResults(), nullptr) << opening.way;
        EXPECT_TRUE(ButtonsOff()) << opening.way;
        EXPECT_FALSE(session_->SaveCopy(Path("copy.fdr"))) << opening.way;

        WriteResults("Results/Lab.fdr", project + " fixed");
        opening.open([&] { return Shown().Contains(project + " fixed"); });
        EXPECT_EQ(Listed(), (std::vector<wxString>{"Lab.fdr", "Other.fdr"})) << opening.way;
        EXPECT_TRUE(Shown().Contains(project + " fixed")) << opening.way << "\n" << Shown();
        EXPECT_TRUE(ButtonsOn()) << opening.way;
    }

    // Fixed while marked, it loses its mark when selected too.
    Tamper(lab);
    session_->OpenFiles(wxArrayString(1, &lab));
    ASSERT_EQ(frame_->GetFileChoice()->GetStringSelection(), "Lab.fdr (not verified)");
    WriteResults("Results/Lab.fdr", "Lab selected");
    Select(1);
    Select(0);
    EXPECT_EQ(Listed(), (std::vector<wxString>{"Lab.fdr", "Other.fdr"}));
    EXPECT_TRUE(Shown().Contains("Lab selected")) << Shown();
    EXPECT_TRUE(ButtonsOn());
}

// Opened with a good and a tampered file, in that order (as from the
// command line): the view always shows the file selected, a file that does
// not verify only says why, and Save and Submit act on verified results only.
TEST_F(BrowserWindowTest, TheViewShowsTheFileSelectedAndNeverAFileThatDoesNotVerify)
{
    const wxString good = WriteResults("Results/Good.fdr", "Good");
    const wxString tampered = WriteResults("Results/Tampered.fdr", "Tampered");
    Tamper(tampered);
    wxArrayString both;
    both.Add(good);
    both.Add(tampered);
    session_->OpenFiles(both);

    const wxString why = "Tampered.fdr was not opened: its signature does not match its content.";
    EXPECT_EQ(Listed(), (std::vector<wxString>{"Tampered.fdr (not verified)", "Good.fdr"}));
    EXPECT_EQ(frame_->GetFileChoice()->GetStringSelection(), "Good.fdr");
    EXPECT_TRUE(Shown().Contains("Good")) << Shown();
    EXPECT_TRUE(ButtonsOn());

    Select(0);
    EXPECT_EQ(frame_->GetCurrentPath(), tampered);
    EXPECT_TRUE(Shown().Contains(why)) << Shown();
    EXPECT_FALSE(Shown().Contains("Good")) << Shown();
    EXPECT_EQ(session_->GetResults(), nullptr);
    EXPECT_TRUE(ButtonsOff());
    EXPECT_FALSE(session_->SaveCopy(Path("copy.fdr")));
    EXPECT_TRUE(m_log.Contains("Failed to read results file " + tampered)) << m_log.All();

    Select(1);
    EXPECT_TRUE(Shown().Contains("Good")) << Shown();
    EXPECT_TRUE(ButtonsOn());

    // A listed file changed since it was listed is marked when it is shown.
    Tamper(good);
    Select(1);
    EXPECT_EQ(Listed(), (std::vector<wxString>{"Tampered.fdr (not verified)", "Good.fdr (not verified)"}));
    EXPECT_EQ(frame_->GetFileChoice()->GetSelection(), 1);
    EXPECT_TRUE(Shown().Contains("Good.fdr was not opened")) << Shown();
    EXPECT_TRUE(ButtonsOff());

    // A window that shows nothing yet shows why its only file did not open.
    frame_->Destroy();
    session_ = std::make_unique<BrowserSession>(platform::kLanguageEnglish, CreateReportBuilder());
    frame_ = session_->CreateFrame("Vantreo Tidewell 2014");
    session_->OpenFiles(wxArrayString(1, &tampered));
    EXPECT_EQ(frame_->GetFileChoice()->GetStringSelection(), "Tampered.fdr (not verified)");
    EXPECT_TRUE(Shown().Contains(why)) << Shown();
    EXPECT_TRUE(ButtonsOff());
}

TEST_F(BrowserWindowTest, AFileOfAnotherBenchmarkIsReportedAndTakenOutOfTheList)
{
    const wxString lab = WriteResults("Results/Lab.fdr", "Lab");
    const wxString other = WriteResults("Results/Other.fdr", "Other", "Another Benchmark");
    wxArrayString both;
    both.Add(lab);
    both.Add(other);
    session_->OpenFiles(both);

    EXPECT_TRUE(m_log.Contains("Failed to load unsupported FDR created by Another Benchmark")) << m_log.All();
    // The first remaining file is selected and shown once the queued selection is handled.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Shown().Contains("Lab"); })) << Shown();
    EXPECT_EQ(Listed().size(), 1u);
    EXPECT_EQ(frame_->GetCurrentPath(), lab);
}

TEST_F(BrowserWindowTest, DroppedFoldersAddTheirVerifiedFilesAndShowTheLast)
{
    WriteResults("Drop/a.fdr", "Alpha");
    WriteResults("Drop/sub/b.FDR", "Beta");
    Tamper(WriteResults("Drop/sub/c.fdr", "Gamma"));

    const wxString folder = Path("Drop");
    ASSERT_TRUE(frame_->GetFileDropTarget()->OnDropFiles(0, 0, wxArrayString(1, &folder)));
    EXPECT_TRUE(Listed().empty()) << "the files are opened after the drop";
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Listed().size() == 3; }));
    EXPECT_EQ(Listed(), (std::vector<wxString>{"c.fdr (not verified)", "b.FDR", "a.fdr"}));
    EXPECT_EQ(frame_->GetFileChoice()->GetStringSelection(), "b.FDR");
    EXPECT_TRUE(Shown().Contains("Beta")) << Shown();
    EXPECT_TRUE(m_log.Contains("The result file " + Path("Drop/sub/c.fdr") + " was not opened")) << m_log.All();
    EXPECT_TRUE(Notice().StartsWith("c.fdr was not opened"));
}

TEST_F(BrowserWindowTest, EveryRefusedFileIsLoggedAndTheNoticeNamesTheFirstInTheLanguage)
{
    // The frame goes at the next idle time, and tells its session so: the
    // session must still be there then.
    frame_->Destroy();
    wxTheApp->ProcessIdle();
    session_ = std::make_unique<BrowserSession>(platform::kLanguageGerman, CreateReportBuilder());
    frame_ = session_->CreateFrame("Vantreo Tidewell 2014");
    const wxString garbage = WriteFile("Results/garbage.fdr", "<results><data>");
    wxArrayString paths;
    paths.Add(garbage);
    paths.Add(Path("Results/gone.fdr"));
    paths.Add(WriteResults("Results/Lab.fdr", "Lab"));
    session_->OpenFiles(paths);

    EXPECT_EQ(Listed(), (std::vector<wxString>{wxString::FromUTF8("garbage.fdr (nicht verifiziert)"), "Lab.fdr"}));
    EXPECT_TRUE(m_log.Contains("The result file " + garbage + " was not opened: it is not a result file"))
        << m_log.All();
    EXPECT_TRUE(m_log.Contains("gone.fdr was not opened: it does not exist")) << m_log.All();
    EXPECT_EQ(Notice(),
              wxString::FromUTF8("garbage.fdr wurde nicht geöffnet: sie ist keine lesbare Ergebnisdatei. "
                                 "(1 weitere Dateien nicht geöffnet)"));
}

TEST_F(BrowserWindowTest, AResultThatIsNotValidShowsWhyInTheLanguage)
{
    const struct {
        int language;
        const char* reason;
    } cases[] = {
        {platform::kLanguageEnglish, "The run ended before it was complete"},
        {platform::kLanguageGerman, "Der Lauf endete, bevor er vollständig war"},
        {platform::kLanguageChinese, "运行在完成之前已结束"},
    };
    const wxString stopped = WriteResults("Results/Stopped.fdr", "Stopped", "Tidewell 2014", wxString(),
                                          [](ResultsFile& results) {
                                              results.SetValid(false);
                                              results.SetErrorCode(2012);
                                              results.SetErrorMessage("The run was stopped by the user");
                                          });
    for (const auto& c : cases) {
        frame_->Destroy();
        session_ = std::make_unique<BrowserSession>(c.language, CreateReportBuilder());
        frame_ = session_->CreateFrame("Vantreo Tidewell 2014");
        session_->OpenFiles(wxArrayString(1, &stopped));
        EXPECT_TRUE(Shown().Contains("Error: Invalid FDR.")) << Shown();
        EXPECT_TRUE(Shown().Contains(wxString::FromUTF8(c.reason))) << Shown();
        EXPECT_TRUE(Shown().Contains("Error 2012: The run was stopped by the user")) << Shown();
    }
}

TEST_F(BrowserWindowTest, ALaterGoodOpeningClearsTheRefusalShownBefore)
{
    const wxString tampered = WriteResults("Results/Tampered.fdr", "Tampered");
    Tamper(tampered);
    session_->OpenFiles(wxArrayString(1, &tampered));
    ASSERT_TRUE(Notice().StartsWith("Tampered.fdr was not opened")) << Notice();

    const wxString lab = WriteResults("Results/Lab.fdr", "Lab");
    session_->OpenFiles(wxArrayString(1, &lab));
    EXPECT_TRUE(Notice().StartsWith("In order to publish test results")) << Notice();
    EXPECT_TRUE(Shown().Contains("Lab")) << Shown();
}

TEST_F(BrowserWindowTest, SaveHonoursTheTypedPathAndPicksTheFormatByItsExtension)
{
    const wxString lab = WriteResults("Results/Lab.fdr", "Lab");
    session_->OpenFiles(wxArrayString(1, &lab));
    wxFileName::Mkdir(Path("Elsewhere"));

    // A typed folder and ".pdf" with the first filter: a PDF there.
    Save(Path("Elsewhere/typed.pdf"), kFdrFilter);
    EXPECT_EQ(asked_[0], Path("Results") + "|Lab.fdr") << "the dialog offers the current file's folder and name";
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(Path("Elsewhere/typed.pdf")).substr(0, 5), "%PDF-");
    EXPECT_FALSE(wxFileName::Exists(Path("Results/typed.pdf")));

    // No extension typed: the filter decides, and gives its extension.
    Save(Path("Elsewhere/plain"), kPdfFilter);
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(Path("Elsewhere/plain.pdf")).substr(0, 5), "%PDF-");
    Save(Path("Elsewhere/copy"), kFdrFilter);
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(Path("Elsewhere/copy.fdr")), testsupport::TempFolder::ReadBytes(lab));

    // The result file itself is replaced only when the user agrees.
    const wxString other = WriteResults("Elsewhere/other.fdr", "Other");
    const std::string before = testsupport::TempFolder::ReadBytes(other);
    asked_.clear();
    Save(other, kPdfFilter, false);
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_[1], other + " already exists. Do you want to replace it?");
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(other), before);
    EXPECT_FALSE(wxFileName::Exists(Path("Elsewhere/other.pdf")));
    Save(other, kPdfFilter, true);
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(other), testsupport::TempFolder::ReadBytes(lab));
}

// The save dialog as a user drives it: the format sets the name's
// extension, Cancel saves nothing, and an existing file is replaced only
// after a yes; a no leaves the dialog open for another name.
TEST_F(BrowserWindowTest, TheSaveDialogsFormatSetsTheExtensionAndAnExistingFileIsAskedFor)
{
    using Script = browsertest::FileDialogScript;
    const wxString lab = WriteResults("Results/Lab.fdr", "Lab");
    session_->OpenFiles(wxArrayString(1, &lab));
    std::vector<wxString> names;
    const Script::Step noteName = [&](ResultFileDialog& dialog) { names.push_back(dialog.GetNameField()->GetValue()); };

    {
        Script script({Script::ChooseFormat(kPdfFilter), noteName, Script::ChooseFormat(kFdrFilter), noteName,
                       Script::Type("Other"), Script::ChooseFormat(kPdfFilter), noteName,
                       Script::Press(wxID_CANCEL)});
        const SaveTarget target = frame_->AskSavePath();
        EXPECT_EQ(static_cast<int>(target.kind), 2) << "a cancelled dialog saves nothing";
        EXPECT_EQ(names, (std::vector<wxString>{"Lab.pdf", "Lab.fdr", "Other.pdf"}));
    }
    {
        Script script({Script::ChooseFormat(kPdfFilter), Script::Press(wxID_OK)});
        const SaveTarget target = frame_->AskSavePath();
        EXPECT_EQ(static_cast<int>(target.kind), 1);
        EXPECT_EQ(target.path, Path("Results/Lab.pdf"));
    }
    {
        // The result file itself: asked for, refused, then another name.
        Script script({Script::Press(wxID_OK), Script::Type("Lab copy"), Script::Press(wxID_OK)}, {false});
        const SaveTarget target = frame_->AskSavePath();
        EXPECT_EQ(static_cast<int>(target.kind), 0);
        EXPECT_EQ(target.path, Path("Results/Lab copy.fdr"));
        EXPECT_EQ(script.questions, (std::vector<wxString>{lab + " already exists. Do you want to replace it?"}));
    }
}

// The open dialog starts in the installation's results folder; a result file
// chosen in its tree is opened, a cancelled dialog opens nothing.
TEST_F(BrowserWindowTest, TheOpenDialogOpensTheFileChosenInItsTree)
{
    using Script = browsertest::FileDialogScript;
    const wxString lab = WriteResults("Results/Lab.fdr", "Lab");
    wxString named;
    const Script::Step chooseLab = [&](ResultFileDialog& dialog) {
        dialog.GetFolders()->SetPath(lab);
        named = dialog.GetNameField()->GetValue();
    };
    wxButton* open = static_cast<wxButton*>(frame_->FindWindow(browserid::kOpen));
    {
        Script script({chooseLab, Script::Press(wxID_CANCEL)});
        Press(open);
        EXPECT_TRUE(Listed().empty());
    }
    Script script({chooseLab, Script::Press(wxID_OK)});
    Press(open);
    ASSERT_EQ(script.offered.size(), 1u);
    EXPECT_EQ(script.offered[0], Path("Results") + "|");
    EXPECT_EQ(named, "Lab.fdr");
    EXPECT_EQ(Listed(), (std::vector<wxString>{"Lab.fdr"}));
    EXPECT_TRUE(Shown().Contains("Lab")) << Shown();
}

TEST_F(BrowserWindowTest, SaveAndSubmitGiveOutTheBytesVerifiedWhenTheResultWasOpened)
{
    const wxString lab = WriteResults("Results/Lab.fdr", "Lab");
    session_->OpenFiles(wxArrayString(1, &lab));
    const std::string opened = testsupport::TempFolder::ReadBytes(lab);
    platform::IRegistry& registry = platform::Registry();
    registry.WriteString(UploadSettings::kKey, "UploadServer", "127.0.0.1");
    registry.WriteString(UploadSettings::kKey, "UploadAccessKey", "ab_1234");

    // Whatever happens to the file after it was opened: another valid
    // result in its place, the file cut short, the file gone.
    const std::function<void()> changes[] = {
        [&] { WriteResults("Results/Lab.fdr", "Replaced by another valid result"); },
        [&] { ASSERT_EQ(truncate(lab.fn_str(), static_cast<off_t>(opened.size() - 40)), 0); },
        [&] { ASSERT_TRUE(wxRemoveFile(lab)); },
    };
    for (const auto& change : changes) {
        change();
        ASSERT_NE(testsupport::TempFolder::ReadBytes(lab), opened);
        browsertest::TinyHttpServer server({"<r status=\"ok\"><token>t1</token></r>", "<r><statusmsg>ok</statusmsg></r>"});
        registry.WriteLong(UploadSettings::kKey, "UploadPort", server.Port());

        wxRemoveFile(Path("Results/copy.fdr"));
        Save(Path("Results/copy.fdr"), kFdrFilter);
        EXPECT_EQ(testsupport::TempFolder::ReadBytes(Path("Results/copy.fdr")), opened);
        Press(frame_->GetSubmitButton());
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u) << m_log.All();
        EXPECT_NE(requests[0].find("filesize=" + std::to_string(opened.size())), std::string::npos);
        EXPECT_NE(requests[1].find("&file=" + upload::UrlEncode(opened)), std::string::npos);
        // The report still shows the result opened.
        EXPECT_TRUE(Shown().Contains("Lab")) << Shown();
        EXPECT_FALSE(Shown().Contains("Replaced")) << Shown();
    }
}

TEST_F(BrowserWindowTest, SaveWritesAnExactCopyThatStillVerifies)
{
    const wxString lab = WriteResults("Results/Lab.fdr", "Lab");
    session_->OpenFiles(wxArrayString(1, &lab));
    const wxString copy = Path("Copies/Lab copy.fdr");
    wxFileName::Mkdir(Path("Copies"));

    ASSERT_TRUE(session_->SaveCopy(copy));
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(copy), testsupport::TempFolder::ReadBytes(lab));
    EXPECT_FALSE(session_->SaveCopy(Path("no such folder/x.fdr")));
    EXPECT_TRUE(m_log.Contains("Failed to save")) << m_log.All();
}

TEST_F(BrowserWindowTest, SubmitShowsTheServersMessageInTheNoticeLine)
{
    const wxString lab = WriteResults("Results/Lab.fdr", "Lab");
    session_->OpenFiles(wxArrayString(1, &lab));
    const wxString publication = frame_->GetNotice()->GetLabelText();
    browsertest::TinyHttpServer server({"<r status=\"ok\"><token>t1</token></r>",
                                        "<r><statusmsg>Exception : Thank\nyou</statusmsg></r>"});
    platform::IRegistry& registry = platform::Registry();
    registry.WriteString(UploadSettings::kKey, "UploadServer", "127.0.0.1");
    registry.WriteLong(UploadSettings::kKey, "UploadPort", server.Port());
    registry.WriteString(UploadSettings::kKey, "UploadAccessKey", "ab_1234");

    Press(frame_->GetSubmitButton());

    EXPECT_EQ(Notice(), "Thankyou");
    EXPECT_TRUE(frame_->GetNotice()->GetFont().GetStyle() == wxFONTSTYLE_ITALIC);
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_TRUE(warnings_.empty());

    // The notice comes back as the window first showed it, with the room it
    // keeps for a second line.
    frame_->ResetNotice();
    EXPECT_EQ(frame_->GetNotice()->GetLabelText(), publication);
    EXPECT_TRUE(Notice().StartsWith("In order to publish test results"));
}

// The notice tells the outcome of the last Submit of the result shown, or
// nothing: never the acceptance of an earlier Submit or of another result.
TEST_F(BrowserWindowTest, TheServersMessageStaysOnlyWithTheResultAndTheSubmitItAnswered)
{
    wxArrayString files;
    files.Add(WriteResults("Results/Field.fdr", "Field"));
    files.Add(WriteResults("Results/Lab.fdr", "Lab"));
    session_->OpenFiles(files);
    ASSERT_EQ(Listed(), (std::vector<wxString>{"Lab.fdr", "Field.fdr"}));
    const std::string announced = "<r status=\"ok\"><token>t1</token></r>";
    const std::vector<std::string> accepted = {announced, "<r><statusmsg>Upload accepted</statusmsg></r>"};

    const struct {
        const char* way;
        std::function<void()> fail;
    } failures[] = {
        {"an error status", [&] { SubmitTo({"HTTP/1.1 404 Not Found\r\n\r\n"}); }},
        {"a status line that does not read",
         [&] { SubmitTo({"HTTP/1.1  500 Internal Server Error\r\n\r\n" + announced, accepted[1]}); }},
        {"no message", [&] { SubmitTo({announced, "<r></r>"}); }},
        {"no server", [&] { SubmitToNoServer(); }},
    };
    for (const auto& failure : failures) {
        SubmitTo(accepted);
        ASSERT_EQ(Notice(), "Upload accepted") << failure.way << m_log.All();
        failure.fail();
        EXPECT_TRUE(Notice().StartsWith("In order to publish test results")) << failure.way << ": " << Notice();
        EXPECT_FALSE(frame_->GetNotice()->GetFont().GetStyle() == wxFONTSTYLE_ITALIC) << failure.way;
    }
    EXPECT_TRUE(m_log.Contains("The results server answered 404 Not Found")) << m_log.All();
    EXPECT_TRUE(m_log.Contains("does not begin with a status line:\n\"HTTP/1.1  500 Internal Server Error\""))
        << m_log.All();
    EXPECT_EQ(warnings_, wxArrayString(1, "Please connect to internet and retry."));

    // Another result, never sent, is shown without it.
    SubmitTo(accepted);
    ASSERT_EQ(Notice(), "Upload accepted");
    Select(1);
    ASSERT_TRUE(Shown().Contains("Field")) << Shown();
    EXPECT_TRUE(Notice().StartsWith("In order to publish test results")) << Notice();
}

// A file refused at an opening is told until a later opening refuses none;
// the server's messages, its refusal as much as its acceptance, answer one
// Submit and go as the others do.
TEST_F(BrowserWindowTest, ARefusedFileStaysToldWhileTheServersRefusalGoesWithItsSubmit)
{
    const wxString tampered = WriteResults("Results/Tampered.fdr", "Tampered");
    Tamper(tampered);
    wxArrayString both;
    both.Add(WriteResults("Results/Good.fdr", "Good"));
    both.Add(tampered);
    session_->OpenFiles(both);
    const wxString why = "Tampered.fdr was not opened: its signature does not match its content.";
    ASSERT_EQ(Notice(), why);
    ASSERT_TRUE(Shown().Contains("Good")) << Shown();

    SubmitToNoServer();
    EXPECT_EQ(Notice(), why) << "after a Submit that failed";
    Select(0);
    Select(1);
    ASSERT_TRUE(Shown().Contains("Good")) << Shown();
    EXPECT_EQ(Notice(), why) << "after other results were shown";

    const std::vector<std::string> refusal = {"<r status=\"error\"><statusmsg>Exception : bad key</statusmsg></r>"};
    SubmitTo(refusal);
    ASSERT_EQ(Notice(), "bad key");
    SubmitToNoServer();
    EXPECT_TRUE(Notice().StartsWith("In order to publish test results")) << "after a Submit that failed: " << Notice();
    SubmitTo(refusal);
    ASSERT_EQ(Notice(), "bad key");
    Select(0);
    EXPECT_TRUE(Notice().StartsWith("In order to publish test results")) << "with another file: " << Notice();
    EXPECT_EQ(warnings_, wxArrayString(2, "Please connect to internet and retry."));
}

// The English and Chinese windows open with room for a second line under
// the publication notice, so that the report keeps its size when a message
// takes two: the notice comes back with it after every message.
TEST_F(BrowserWindowTest, ThePublicationNoticeComesBackAsTheWindowOpenedWithIt)
{
    const wxString lab = WriteResults("Results/Lab.fdr", "Lab");
    const wxString tampered = WriteResults("Results/Tampered.fdr", "Tampered");
    Tamper(tampered);
    wxArrayString both;
    both.Add(WriteResults("Results/Field.fdr", "Field"));
    both.Add(lab);
    const std::vector<std::string> accepted = {"<r status=\"ok\"><token>t1</token></r>",
                                               "<r><statusmsg>Upload accepted</statusmsg></r>"};
    const struct {
        int language;
        bool secondLine;
    } windows[] = {
        {platform::kLanguageEnglish, true},
        {platform::kLanguageGerman, false},
        {platform::kLanguageChinese, true},
    };
    for (const auto& window : windows) {
        Reopen(window.language);
        const wxString publication = frame_->GetNotice()->GetLabelText();
        EXPECT_EQ(publication.EndsWith("\n"), window.secondLine) << window.language;
        session_->OpenFiles(both);
        const struct {
            const char* way;
            std::function<void()> forget;
        } ways[] = {
            {"a Submit that failed", [&] { SubmitToNoServer(); }},
            {"another result", [&] { Select(1); }},
        };
        for (const auto& way : ways) {
            SubmitTo(accepted);
            ASSERT_EQ(Notice(), "Upload accepted") << window.language;
            way.forget();
            EXPECT_EQ(frame_->GetNotice()->GetLabelText(), publication) << window.language << ", " << way.way;
        }
        session_->OpenFiles(wxArrayString(1, &tampered));
        ASSERT_NE(frame_->GetNotice()->GetLabelText(), publication) << window.language;
        session_->OpenFiles(wxArrayString(1, &lab));
        EXPECT_EQ(frame_->GetNotice()->GetLabelText(), publication) << window.language << ", after a refusal";
    }
}

}  // namespace

namespace {

TEST_F(BrowserWindowTest, PdfExportWritesAPdfBesideTheChosenName)
{
    const wxString lab = WriteResults("Results/Lab.fdr", "Lab");
    session_->OpenFiles(wxArrayString(1, &lab));

    ASSERT_TRUE(session_->ExportPdf(Path("Lab report.fdr"))) << m_log.All();
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(Path("Lab report.pdf")).substr(0, 5), "%PDF-");
    EXPECT_FALSE(wxFileName::FileExists(Path("Lab report.fdr")));
}

}  // namespace

namespace {

// A finished run with both charts in its report, saved as a signed file.
wxString WriteFinishedRun(const wxString& path, double score)
{
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(reporttest::FinishedRun({score})->Save(path)) << path;
    return path;
}

// The page of the view drawn whole, as the view draws it.
wxImage DrawnPage(wxHtmlWindow& view)
{
    wxHtmlContainerCell* cells = view.GetInternalRepresentation();
    wxBitmap bitmap(cells->GetWidth(), cells->GetHeight());
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    wxDefaultHtmlRenderingStyle style;
    wxHtmlRenderingInfo info;
    info.SetStyle(&style);
    cells->Draw(dc, 0, 0, 0, cells->GetHeight(), info);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

// The files of the toolkit's memory file system.
std::set<wxString> MemoryFiles()
{
    std::set<wxString> files;
    wxFileSystem system;
    for (wxString file = system.FindFirst("memory:*", wxFILE); !file.empty(); file = system.FindNext())
        files.insert(file);
    return files;
}

TEST_F(BrowserWindowTest, TheReportShowsAndExportsBothChartsWithoutATemporaryFile)
{
    const wxString lab = WriteFinishedRun(Path("Results/Lab.fdr"), 500);
    {
        // A full temporary folder cost the view and the PDF their charts;
        // one that is watched shows whether they need it at all.
        const testsupport::TempFolder temporary;
        const testsupport::ScopedEnv temporaryFolder("TMPDIR", temporary.Path());
        const browsertest::FileMadeIn made(temporary.Path());
        session_->OpenFiles(wxArrayString(1, &lab));
        ASSERT_TRUE(Shown().Contains("Lab Bench")) << Shown();
        ASSERT_TRUE(session_->ExportPdf(Path("Lab.pdf"))) << m_log.All();
        EXPECT_FALSE(made.Any());
    }
    const reporttest::ChartPixels shown = reporttest::CountChartPixels(DrawnPage(*frame_->GetHtmlView()));
    EXPECT_GT(shown.batteryLine, 100);
    EXPECT_GT(shown.calibrationBar, 60);
}

TEST_F(BrowserWindowTest, TheHeaderPictureShowsFromAnInstallationNamedInAnyLanguage)
{
    // The picture one colour that nothing else on the page has.
    const wxString folder = Path(CopyInstallationIntoAFolderNamedInAnyLanguage());
    const testsupport::ScopedEnv installation("BENCHMARK_DIR", folder);
    ASSERT_TRUE(wxFileName::Mkdir(folder + "Images/en", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const wxRect area(0, 0, 750, 55);
    wxImage header(area.width, area.height);
    header.SetRGB(area, 255, 0, 255);
    ASSERT_TRUE(header.SaveFile(folder + "Images/en/Results.png", wxBITMAP_TYPE_PNG));

    const wxString lab = WriteFinishedRun(folder + "Results/Lab.fdr", 500);
    session_->OpenFiles(wxArrayString(1, &lab));
    ASSERT_TRUE(Shown().Contains("Lab Bench")) << Shown();
    const wxImage page = DrawnPage(*frame_->GetHtmlView());
    int shown = 0;
    for (int x = 0; x < page.GetWidth(); ++x) {
        for (int y = 0; y < page.GetHeight(); ++y)
            shown += page.GetRed(x, y) == 255 && page.GetGreen(x, y) == 0 && page.GetBlue(x, y) == 255 ? 1 : 0;
    }
    EXPECT_GT(shown, area.width * area.height * 9 / 10);
}

TEST_F(BrowserWindowTest, TheChartsLastAsLongAsThePageThatShowsThem)
{
    const std::set<wxString> before = MemoryFiles();
    const auto made = [&] {
        std::set<wxString> added;
        for (const wxString& file : MemoryFiles())
            if (before.count(file) == 0)
                added.insert(file);
        return added;
    };
    const wxString lab = WriteFinishedRun(Path("Results/Lab.fdr"), 500);
    const wxString next = WriteFinishedRun(Path("Results/Next.fdr"), 700);

    session_->OpenFiles(wxArrayString(1, &lab));
    const std::set<wxString> first = made();
    EXPECT_EQ(first.size(), 2u);
    // The export's own charts go with it; the page shown keeps its.
    ASSERT_TRUE(session_->ExportPdf(Path("Lab.pdf"))) << m_log.All();
    EXPECT_EQ(made(), first);

    session_->OpenFiles(wxArrayString(1, &next));
    const std::set<wxString> second = made();
    EXPECT_EQ(second.size(), 2u);
    for (const wxString& file : first)
        EXPECT_EQ(second.count(file), 0u) << file;

    // A browser that ends leaves nothing behind.
    Reopen(platform::kLanguageEnglish);
    EXPECT_TRUE(made().empty());
}

}  // namespace

#pragma once
// The browser's work behind its window: opening and verifying result files,
// holding the current one with its system description, showing its report,
// saving copies and PDFs, uploading, and taking the files that a later start
// hands over or that are dropped.
// Everything runs on the GUI thread; hand-overs and drops only queue events
// (browserid::kHandOverFiles, kDroppedFiles) that are handled afterwards.

#include "browser/BrowserLabels.h"
#include "browser/HandOver.h"
#include "browser/ReportBuilder.h"
#include "browser/ResultFileCheck.h"

#include <wx/event.h>

#include <functional>
#include <memory>
#include <string>

class ResultBrowserFrame;
class ResultsFile;
class SysDesController;

class BrowserSession : public wxEvtHandler {
public:
    // Shows a warning with the product name as caption.
    using WarningSink = std::function<void(const wxString& text)>;

    BrowserSession(int language, std::unique_ptr<IReportBuilder> report);
    ~BrowserSession() override;

    // Creates the window (hidden) and takes its events.
    ResultBrowserFrame* CreateFrame(const wxString& title);
    ResultBrowserFrame* GetFrame() const { return frame_; }
    // Takes the paths that later starts hand over at the socket `name` in
    // `folder`.
    bool ListenForHandOvers(const wxString& folder, const wxString& name);

    // Lists every path, those that do not verify (and the refused ones
    // given here) marked, and shows the last one that verifies; tells of the
    // refused ones.
    void OpenFiles(const wxArrayString& paths, std::vector<RefusedFile> refused = {});
    // Reads and verifies the file and shows its report; a file that does not
    // verify is marked in the list and the view says why; a file of another
    // benchmark is reported and taken out of the list.
    void LoadResultsFile(const wxString& path);
    // A byte-for-byte copy of the result shown at `target`, replaced whole.
    // Save and upload give out the bytes that were verified when the result
    // was loaded: a file changed, replaced or deleted since then changes
    // nothing of what is saved or sent.
    bool SaveCopy(const wxString& target);
    bool ExportPdf(const wxString& target);
    // Uploads the result shown and tells the outcome: the server's message
    // in the notice line, a failure in a warning or the log.
    void SubmitResults();

    const ResultsFile* GetResults() const { return results_.get(); }
    // The system description of the current file; an empty holder until a
    // file is loaded.
    SysDesController& GetSystem() const { return *system_; }
    const BrowserLabels& GetLabels() const { return labels_; }
    void SetWarningSink(WarningSink sink) { warn_ = std::move(sink); }

    // The registry value LastOpened; read and written only with
    // administrator rights (else empty and nothing).
    static wxString GetLastOpened();
    static void SetLastOpened(const wxString& path);

    // A holder of the system description that `results` stores. A file that
    // stores none, or one that does not parse, gives an empty holder, whose
    // answers are those of a missing description.
    static std::unique_ptr<SysDesController> LoadSystemDescription(const ResultsFile& results);

private:
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSubmit(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnSelectFile(wxCommandEvent& event);
    // Bound as a method of the session, not as a closure, so that the toolkit
    // unbinds it when the session goes first: a frame deleted only at the
    // program's clean-up must not call into a session already gone.
    void OnFrameDestroyed(wxWindowDestroyEvent& event);
    void OnHandOverFiles(wxCommandEvent& event);
    void OnDroppedFiles(wxCommandEvent& event);
    // No result is held: nothing to save, send or describe.
    void Unload();

    BrowserLabels labels_;
    std::unique_ptr<IReportBuilder> report_;
    std::unique_ptr<ResultsFile> results_;
    // Where the result shown was loaded from, and its verified bytes.
    struct LoadedFile {
        wxString path;
        std::string bytes;
    } loaded_;
    std::unique_ptr<SysDesController> system_;
    std::unique_ptr<handover::Server> handOver_;
    ResultBrowserFrame* frame_ = nullptr;
    WarningSink warn_;
};

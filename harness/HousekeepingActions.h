#pragma once
// Small actions of the controller's bookkeeping: a picture of the screen for
// the error record, the prefetch clean-up before measurements, and the clock
// and administrator queries that the protocol offers.

#include "core/Xml2Document.h"
#include "harness/Action.h"

#include <wx/arrstr.h>
#include <wx/dir.h>

// Answers the screen as a bitmap document ("image"); status 1 when there is
// no screen to capture.
class ActionScreenCapture : public ActionNormal {
public:
    ActionScreenCapture(wxEvtHandler* handler, int eventId);

    void WriteResponse(MessageData& response) override;
    void DoWork() override;

private:
    Xml2Document image_;
};

// Sets the system clock to the request's date and time, taken as UTC; status
// 1 when the date is not a valid one or the machine refuses.
class ActionSetSystemTime : public ActionNormal {
public:
    ActionSetSystemTime(wxEvtHandler* handler, int eventId);

    void ReadOptions(const MessageData& request) override;
    void DoWork() override;
    bool SetTime() const;

private:
    long year_ = 0;
    long month_ = 0;
    long dayOfWeek_ = 0;
    long day_ = 0;
    long hour_ = 0;
    long minute_ = 0;
    long second_ = 0;
    long milliseconds_ = 0;
};

// Answers whether the harness runs with administrator rights ("admin").
class ActionAdminCheck : public ActionNormal {
public:
    ActionAdminCheck(wxEvtHandler* handler, int eventId);

    void WriteResponse(MessageData& response) override;
    void DoWork() override;

private:
    bool admin_ = false;
};

// Empties the system's prefetch folder, "%windir%/Prefetch", so that
// measurements start from the same state. A system without "windir" (every
// Linux system) keeps no prefetch folder: there is nothing to clean.
class ActionCleanPrefetchFolder : public ActionNormal {
public:
    ActionCleanPrefetchFolder(wxEvtHandler* handler, int eventId);

    void DoWork() override;
    // Deletes everything below the folder, which stays; false when it does
    // not exist. Files that cannot be deleted simply stay.
    static bool Clean(const wxString& folder);

    // Collects the entries of a folder tree in the order they are reported.
    // Symbolic links are collected as entries, never followed, so that the
    // clean-up cannot reach outside the folder.
    class wxFileList : public wxDirTraverser {
    public:
        wxDirTraverseResult OnFile(const wxString& path) override;
        wxDirTraverseResult OnDir(const wxString& path) override;
        // Deletes every file, then every folder in the order found (a folder
        // before the folders inside it).
        void DeleteAll() const;

    private:
        wxArrayString files_;
        wxArrayString folders_;
    };
};

#pragma once
// Small actions of the controller's bookkeeping: a picture of the screen for
// the error record, the prefetch clean-up before measurements, and the clock
// and administrator queries that the protocol offers.

#include "core/Xml2Document.h"
#include "harness/Action.h"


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
    // Sets the clock; false with the reason in `why`.
    bool SetTime(wxString& why) const;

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

// Starts measurements from the disk alike: writes back what waits to be
// written and empties the page cache (platform::PageCache()), the counterpart
// of the prefetch folder elsewhere. Status 1 when that is not allowed (only
// an administrator may) or failed.
class ActionCleanPrefetchFolder : public ActionNormal {
public:
    ActionCleanPrefetchFolder(wxEvtHandler* handler, int eventId);

    void DoWork() override;
};

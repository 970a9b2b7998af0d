#pragma once
// Reading and setting the machine's idle time-outs, in seconds on external
// power, 0 meaning never: RequestGet*Timeout (0x100C-0x100F) answer
// "timeout", RequestSet*Timeout (0x1010-0x1013) take it. The sleep, display
// and disk time-outs go through the power scheme (PowerScheme.h), which
// writes only the one asked for; the screen saver's is read and set alone.
//
// Every one of them answers status 0: a time-out that the machine does not
// have reads as 0 and is not set, and a failure is only logged. A set request
// without "timeout" sets 0 (never); one whose "timeout" is not a number of at
// least 0 changes nothing and is logged as an error.

#include "harness/Action.h"
#include "platform/MachineSettings.h"

class ActionGetTimeout : public ActionNormal {
public:
    void DoWork() override;
    // Adds "timeout".
    void WriteResponse(MessageData& response) override;

protected:
    // `where` names the concrete class in log lines.
    ActionGetTimeout(wxEvtHandler* handler, int eventId, int type, platform::IdleTimeout timeout,
                     const char* where);

private:
    platform::IdleTimeout timeout_;
    const char* where_;
    long seconds_ = 0;
};

class ActionSetTimeout : public ActionNormal {
public:
    void ReadOptions(const MessageData& request) override;
    void DoWork() override;

protected:
    ActionSetTimeout(wxEvtHandler* handler, int eventId, int type, platform::IdleTimeout timeout,
                     const char* where);

private:
    platform::IdleTimeout timeout_;
    const char* where_;
    bool usable_ = true;
    wxString refused_;  // the "timeout" text as given, told when it is not usable
    long seconds_ = 0;
};

class ActionGetPowerSleepTimeout : public ActionGetTimeout {
public:
    ActionGetPowerSleepTimeout(wxEvtHandler* handler, int eventId);
};

class ActionGetPowerMonitorTimeout : public ActionGetTimeout {
public:
    ActionGetPowerMonitorTimeout(wxEvtHandler* handler, int eventId);
};

class ActionGetPowerDiskTimeout : public ActionGetTimeout {
public:
    ActionGetPowerDiskTimeout(wxEvtHandler* handler, int eventId);
};

class ActionGetScreensaverTimeout : public ActionGetTimeout {
public:
    ActionGetScreensaverTimeout(wxEvtHandler* handler, int eventId);
};

class ActionSetPowerSleepTimeout : public ActionSetTimeout {
public:
    ActionSetPowerSleepTimeout(wxEvtHandler* handler, int eventId);
};

class ActionSetPowerMonitorTimeout : public ActionSetTimeout {
public:
    ActionSetPowerMonitorTimeout(wxEvtHandler* handler, int eventId);
};

class ActionSetPowerDiskTimeout : public ActionSetTimeout {
public:
    ActionSetPowerDiskTimeout(wxEvtHandler* handler, int eventId);
};

class ActionSetScreensaverTimeout : public ActionSetTimeout {
public:
    ActionSetScreensaverTimeout(wxEvtHandler* handler, int eventId);
};

#pragma once
// Reading and setting the machine's idle time-outs, in seconds on external
// power, 0 meaning never: RequestGet*Timeout (0x100C-0x100F) answer
// "timeout", RequestSet*Timeout (0x1010-0x1013) take it. Each time-out is read
// or written on its own through platform::PowerSettings(), so a set never
// touches the other time-outs.
//
// Every one of them answers status 0: a time-out that the machine does not
// have (on Linux sleep after idling and disk spin-down, see
// platform/LinuxSettings.h) reads as 0 and is not set, and a failure is only
// logged.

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
    // A request without a "timeout" of at least 0 changes nothing (logged).
    void DoWork() override;

protected:
    ActionSetTimeout(wxEvtHandler* handler, int eventId, int type, platform::IdleTimeout timeout,
                     const char* where);

private:
    platform::IdleTimeout timeout_;
    const char* where_;
    bool given_ = false;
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

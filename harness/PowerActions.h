#pragma once
// The machine's power transitions as actions: each answers its request first
// (status 0) and changes the machine's power state only in its after-work,
// which the Harness runs after it has sent the response and closed the
// controller's connection. A transition that fails is only logged: the
// controller learns of it by the machine staying up.

#include "harness/Action.h"

// Answers status 0 and does nothing else on the machine; the work of the
// power-off, sleep and checkpoint actions.
class ActionAnswerOnly : public ActionNormal {
public:
    using ActionNormal::ActionNormal;
    void DoWork() override;
};

// Reboots, unless both "noreboot" and "debug" of the request are true.
class ActionReboot : public ActionNormal {
public:
    ActionReboot(wxEvtHandler* handler, int eventId);

    void ReadOptions(const MessageData& request) override;
    void DoWork() override;
    void PostWork() override;

private:
    bool noReboot_ = false;
    bool requestDebug_ = false;
};

class ActionOff : public ActionAnswerOnly {
public:
    ActionOff(wxEvtHandler* handler, int eventId);
    void PostWork() override;
};

// Suspends to RAM for "time" seconds: a wake timer brings the machine back
// and the after-work returns once it is awake. A request without a positive
// time is refused with status 1 and the machine stays up.
class ActionSleep : public ActionAnswerOnly {
public:
    ActionSleep(wxEvtHandler* handler, int eventId);

    void ReadOptions(const MessageData& request) override;
    void DoWork() override;
    void PostWork() override;
    bool Sleep();

private:
    long time_ = 0;
};

// Lets the controller mark a restart point; nothing happens on the machine.
class ActionCheckpoint : public ActionAnswerOnly {
public:
    ActionCheckpoint(wxEvtHandler* handler, int eventId);
};

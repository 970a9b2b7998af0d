#pragma once
// Collects the system description of this machine on a worker thread and
// answers it as "doc". With both "nosysinfo" and "debug" set the description
// is an empty "sysinfo"; "nosysinfo" alone still collects everything.

#include "core/Xml2Document.h"
#include "harness/ActionThread.h"

class ActionGetSystemDescription : public ActionThread {
public:
    ActionGetSystemDescription(wxEvtHandler* handler, int eventId);

    void ReadOptions(const MessageData& request) override;
    void WriteResponse(MessageData& response) override;
    void DoWork() override;
    bool GetSysDesc();

private:
    Xml2Document doc_;
    bool nosysinfo_ = false;
    bool debugRequested_ = false;
};

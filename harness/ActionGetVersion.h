/*
 * Declares the action whose DoWork stores GetVersionString in version_ for WriteResponse.
 */
#pragma once
// Answers the harness's version ("version").

#include "harness/Action.h"

class ActionGetVersion : public ActionNormal {
public:
    ActionGetVersion(wxEvtHandler* handler, int eventId);

    void WriteResponse(MessageData& response) override;
    void DoWork() override;

private:
    wxString version_;
};

#pragma once
// RequestIdle (0x1004): the harness side of an idle step. The controller times
// the wait itself; the action blocks the user's input for its work, reports
// "Idle" and answers at once with the two times of the request.

#include "harness/ActionThread.h"

class ActionIdle : public ActionThread {
public:
    ActionIdle(wxEvtHandler* handler, int eventId);

    void ReadOptions(const MessageData& request) override;
    void WriteResponse(MessageData& response) override;
    void DoWork() override;

private:
    int waitTime_ = 0;     // seconds
    int measureTime_ = 0;  // seconds
};

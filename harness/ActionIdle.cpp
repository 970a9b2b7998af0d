/*
 * Reads waittime and measuretime and writes them back unchanged as longs. DoWork blocks input,
 * sets status 0 and posts the localized status text, and nothing in this action waits.
 */
#include "harness/ActionIdle.h"

#include "core/UiText.h"
#include "platform/Platform.h"

ActionIdle::ActionIdle(wxEvtHandler* handler, int eventId)
    : ActionThread(handler, eventId, MessageType::RequestIdle)
{
}

void ActionIdle::ReadOptions(const MessageData& request)
{
    request.GetInt("waittime", waitTime_);
    request.GetInt("measuretime", measureTime_);
}

void ActionIdle::WriteResponse(MessageData& response)
{
    Action::WriteResponse(response);
    response.SetLong("waittime", waitTime_);
    response.SetLong("measuretime", measureTime_);
}

// The block is lifted again by the completion.
void ActionIdle::DoWork()
{
    platform::InputBlocker().Block(true);
    SetStatus(0);
    PostStatusMessage(TextInUiLanguage("Idle", "Leerlauf", "空闲"));
}

/*
 * DoWork fetches the version string and sets status 0; WriteResponse adds it after the base fields
 * under "version".
 */
#include "harness/ActionGetVersion.h"

#include "core/Utils.h"

ActionGetVersion::ActionGetVersion(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageType::RequestGetVersion)
{
}

void ActionGetVersion::WriteResponse(MessageData& response)
{
    ActionNormal::WriteResponse(response);
    response.SetString("version", version_);
}

void ActionGetVersion::DoWork()
{
    version_ = GetVersionString();
    SetStatus(0);
}

/*
 * Runs on the action's worker thread. DoWork blocks the user's input, asks a SysDesController for
 * the description and parses its text into doc_, which WriteResponse then sends as XML. Status 1
 * marks either a failed query or text that does not parse.
 */
#include "harness/ActionGetSystemDescription.h"

#include "core/UiText.h"
#include "platform/Platform.h"
#include "sysdesc/SysDesController.h"

#include <wx/log.h>

namespace {

constexpr int kBusyFirstDelayMs = 2000;

}  // namespace

ActionGetSystemDescription::ActionGetSystemDescription(wxEvtHandler* handler, int eventId)
    : ActionThread(handler, eventId, MessageType::RequestGetSystemDescription)
{
    // The busy text is given a first delay of 2000 ms.
    StartBusyText(TextInUiLanguage("Collecting System Info", "Informationen zum Erfassungssystem", "正在收集系统信息"),
                  kBusyFirstDelayMs);
}

void ActionGetSystemDescription::ReadOptions(const MessageData& request)
{
    request.GetBool("nosysinfo", nosysinfo_);
    request.GetBool("debug", debugRequested_);
}

void ActionGetSystemDescription::WriteResponse(MessageData& response)
{
    Action::WriteResponse(response);
    response.SetXml("doc", doc_);
}

// The block is lifted again by the completion.
void ActionGetSystemDescription::DoWork()
{
    platform::InputBlocker().Block(true);
    SetStatus(GetSysDesc() ? 0 : 1);
}

bool ActionGetSystemDescription::GetSysDesc()
{
    SysDesController description;
    // The query gets false only when both nosysinfo and debug are set; nosysinfo alone still
    // passes true.
    if (!description.QuerySysDesc(!(nosysinfo_ && debugRequested_)))
        return false;
    doc_.SetEncoding("UTF-8");
    // Text that does not parse fails the action with status 1, even though the query itself
    // succeeded.
    if (!doc_.LoadFromString(description.ToString(), true)) {
        wxLogVerbose("%s: system description returned invalid results", "ActionGetSystemDescription::GetSysDesc");
        return false;
    }
    return true;
}

#include "server/NetLog.h"

#include "harness/MessageType.h"

namespace {

// The text form of a message separates its parts with "%%" and escapes
// nothing, so a record's own "%%" would cut it short at the controller.
wxString WithoutSeparators(wxString text)
{
    while (text.Replace("%%", "% %") > 0) {
    }
    return text;
}

}  // namespace

NetLog::NetLog(Message& transport) : transport_(transport) {}

int NetLog::MessageTypeFor(wxLogLevel level)
{
    switch (level) {
    case wxLOG_FatalError:
    case wxLOG_Error:
        return MessageType::LogError;
    case wxLOG_Warning:
        return MessageType::LogWarning;
    case wxLOG_Info:
    case wxLOG_Debug:
        return MessageType::LogInfo;
    default:
        return MessageType::LogMessage;
    }
}

void NetLog::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    if (wxLog* previous = GetOldLog(); previous && IsPassingMessages())
        previous->LogRecord(level, msg, info);
    if (mirroring_ || !wxLog::IsEnabled() || level > wxLog::GetLogLevel() || !transport_.IsConnected(0))
        return;
    MessageData record(MessageTypeFor(level));
    record.SetString("msg", "Server: " + WithoutSeparators(msg));
    mirroring_ = true;
    transport_.Send(record, true, 0);
    mirroring_ = false;
}

#pragma once
// The harness server's log mirror: every record goes first to the log target
// that was active before (the server's window) and then, while a controller
// is connected, to connection 0 as a log message with the single parameter
// "msg" = "Server: " followed by the record's text (a "%%" in it, which the
// message's text form would take for a separator, is sent as "% %").
//
// Created over a transport that must outlive it; it becomes the active log
// target and, when deleted, makes the previous one active again.

#include "harness/Message.h"

#include <wx/log.h>

class NetLog : public wxLogPassThrough {
public:
    explicit NetLog(Message& transport);

    // The message type a record of this level is sent as.
    static int MessageTypeFor(wxLogLevel level);

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    Message& transport_;
    // A record logged while one is being sent (a failing send logs) is only
    // shown, never sent, so that mirroring cannot feed itself.
    bool mirroring_ = false;
};

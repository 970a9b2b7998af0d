#pragma once
// A message transport between the controller and the harness. The owner's
// handler learns of arriving messages, new connections and lost connections
// through wxSocketEvents that carry the transport's event id and the kind
// wxSOCKET_INPUT, wxSOCKET_CONNECTION or wxSOCKET_LOST; it then asks the
// transport itself for the data.

#include "harness/MessageData.h"

#include <wx/event.h>

#include <mutex>

class wxSocketBase;

class Message : public wxEvtHandler {
public:
    // The handler is not owned and must outlive the transport.
    Message(wxEvtHandler* handler, int eventId) : handler_(handler), eventId_(eventId) {}

    virtual bool Connect() = 0;
    virtual bool IsConnected(int index) = 0;
    // An index below 0 means every connection.
    virtual bool Close(int index) = 0;
    // False when the payload could not be handed on. With the post flag set
    // the receiver learns of it later through its event loop; with it clear,
    // a receiver that can be reached directly handles it before Send returns.
    // An index below 0 means every connection.
    virtual bool Send(const MessageData& payload, bool post, int index) = 0;
    // Takes the oldest waiting message into the payload; false when none waits.
    virtual bool Receive(MessageData& payload, int index) = 0;
    virtual bool HasData(int index) = 0;
    virtual int GetCount() { return 0; }
    virtual int IndexOf(wxSocketBase* socket) { return -1; }

    wxEvtHandler* GetHandler() const { return handler_; }
    int GetEventId() const { return eventId_; }

protected:
    wxEvtHandler* handler_;
    int eventId_;
    // Recursive: a receiver that handles an input event at once reads and
    // answers on the same thread while the sender is still inside Send.
    std::recursive_mutex lock_;
};

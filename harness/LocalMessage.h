#pragma once
// The in-process transport: two ends that point at each other. Sending on one
// end appends a copy of the payload to the other end's queue and raises an
// input event at the other end's handler.
//
// Each end has its own connected flag. Closing one end disconnects both and
// tells the peer's handler with a lost event; each end connects itself again
// with Connect, after which messages flow both ways once both are connected.

#include "harness/Message.h"

#include <wx/socket.h>

#include <deque>

using DataQueue = std::deque<MessageData>;

class LocalMessage : public Message {
public:
    // With a peer, the two ends are linked to each other.
    LocalMessage(wxEvtHandler* handler, int eventId, LocalMessage* peer = nullptr);
    // Drops what is still queued; the surviving peer behaves as an end without one.
    ~LocalMessage() override;

    bool Connect() override;
    bool IsConnected(int index) override;
    bool Close(int index) override;
    bool Send(const MessageData& payload, bool post, int index) override;
    bool Receive(MessageData& payload, int index) override;
    bool HasData(int index) override;
    int GetCount() override;

    // Called on the receiving end: queues a copy and raises the input event.
    bool Enqueue(const MessageData& payload, bool post);

private:
    void SetConnected(bool connected);
    // Delivers a socket event of the given kind to this end's handler.
    void Notify(wxSocketNotify kind, bool post);

    LocalMessage* peer_ = nullptr;
    bool connected_ = false;
    DataQueue queue_;
};

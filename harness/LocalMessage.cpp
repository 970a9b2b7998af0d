/*
 * Links two in-process ends. Each end guards its own connected flag and queue with its own lock,
 * and a send copies the payload into the peer's queue and raises an input event there. Locks are
 * taken one end at a time: Send and Close read the peer pointer under their own lock and release
 * it before calling into the peer.
 */
#include "harness/LocalMessage.h"

#include <wx/log.h>

using Guard = std::lock_guard<std::recursive_mutex>;

LocalMessage::LocalMessage(wxEvtHandler* handler, int eventId, LocalMessage* peer)
    : Message(handler, eventId), peer_(peer)
{
    // Only the end built with a peer sets the back link, so the second end must be given the
    // first.
    if (peer_)
        peer_->peer_ = this;
}

LocalMessage::~LocalMessage()
{
    Guard guard(lock_);
    queue_.clear();
    // Clearing the peer's link makes its later Send, Connect and Enqueue return false.
    if (peer_)
        peer_->peer_ = nullptr;
}

bool LocalMessage::Connect()
{
    Guard guard(lock_);
    if (!peer_ || connected_)
        return false;
    connected_ = true;
    return true;
}

bool LocalMessage::IsConnected(int)
{
    Guard guard(lock_);
    return connected_;
}

bool LocalMessage::Close(int)
{
    LocalMessage* peer = nullptr;
    {
        Guard guard(lock_);
        if (!connected_)
            return true;
        connected_ = false;
        queue_.clear();
        peer = peer_;
    }
    if (peer) {
        peer->SetConnected(false);
        peer->Notify(wxSOCKET_LOST, true);
    }
    return true;
}

bool LocalMessage::Send(const MessageData& payload, bool post, int)
{
    LocalMessage* peer = nullptr;
    {
        Guard guard(lock_);
        if (!connected_ || !peer_)
            return false;
        peer = peer_;
    }
    return peer->Enqueue(payload, post);
}

bool LocalMessage::Enqueue(const MessageData& payload, bool post)
{
    {
        Guard guard(lock_);
        if (!peer_)
            return false;
        queue_.push_back(payload);
    }
    if (post)
        wxLogVerbose("%s: send a message by posting an event", "LocalMessage::Enqueue");
    else
        wxLogVerbose("%s: process the message immediately", "LocalMessage::Enqueue");
    // The payload is already queued when the event is raised, so a handler that processes it at
    // once finds it through Receive.
    Notify(wxSOCKET_INPUT, post);
    return true;
}

bool LocalMessage::Receive(MessageData& payload, int)
{
    Guard guard(lock_);
    if (queue_.empty())
        return false;
    payload = queue_.front();
    queue_.pop_front();
    return true;
}

bool LocalMessage::HasData(int)
{
    Guard guard(lock_);
    // Receive, unlike HasData, ignores the connected flag and still hands out anything queued.
    return connected_ && !queue_.empty();
}

int LocalMessage::GetCount()
{
    return IsConnected(0) ? 1 : 0;
}

void LocalMessage::SetConnected(bool connected)
{
    Guard guard(lock_);
    connected_ = connected;
}

void LocalMessage::Notify(wxSocketNotify kind, bool post)
{
    if (!handler_)
        return;
    wxSocketEvent event(eventId_);
    event.m_event = kind;
    event.m_clientData = nullptr;
    if (post)
        handler_->AddPendingEvent(event);
    else
        handler_->ProcessEvent(event);
}

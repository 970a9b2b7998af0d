/*
 * Opens the controller's single TCP connection with a client socket and hands it to SocketMessage
 * as a connection once it is up.
 */
#include "harness/ClientMessage.h"

#include <wx/log.h>

ClientMessage::ClientMessage(wxEvtHandler* handler, int eventId, const wxString& host, unsigned short port,
                             long timeoutSeconds)
    : SocketMessage(handler, eventId, host, port), timeoutSeconds_(timeoutSeconds)
{
}

bool ClientMessage::Connect()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!HasHost() || IsConnected(0))
        return false;
    // Drops an earlier connection that IsConnected(0) has just found to be no longer connected.
    Close(-1);

    auto* socket = new wxSocketClient(wxSOCKET_WAITALL);
    socket->SetTimeout(timeoutSeconds_);
    // The connect starts without waiting; only while it is still in progress does the socket
    // switch to blocking and wait up to the time-out.
    if (!socket->Connect(GetAddress(), false) && socket->LastError() == wxSOCKET_WOULDBLOCK) {
        // The wait runs no events: a handler must not run while its
        // transport is half connected.
        socket->SetFlags(wxSOCKET_WAITALL | wxSOCKET_BLOCK);
        socket->WaitOnConnect(timeoutSeconds_, 0);
    }
    if (!socket->IsConnected()) {
        wxLogVerbose("%s: no connection to %s:%u", "ClientMessage::Connect", GetAddress().IPAddress(),
                     static_cast<unsigned>(GetAddress().Service()));
        socket->Destroy();
        return false;
    }
    AddConnection(socket, timeoutSeconds_);
    return true;
}

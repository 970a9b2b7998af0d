#include "server/ServerMessage.h"

#include <wx/log.h>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

}  // namespace

void ServerMessage::Destroyer::operator()(wxSocketServer* socket) const
{
    socket->Notify(false);
    socket->Destroy();
}

ServerMessage::ServerMessage(wxEvtHandler* handler, int eventId, const wxString& host, unsigned short port,
                             AllowList allowed)
    : SocketMessage(handler, eventId, host, port), allowed_(std::move(allowed))
{
    Bind(wxEVT_SOCKET, &ServerMessage::OnServerSocket, this, kListenerSocketId);
}

ServerMessage::~ServerMessage()
{
    Close(0);
    Guard guard(lock_);
    listener_.reset();
}

bool ServerMessage::Listen()
{
    if (!HasHost() || IsConnected(0))
        return false;
    Guard guard(lock_);
    if (listener_ && listener_->IsOk())
        return true;
    listener_.reset(new wxSocketServer(GetAddress(), wxSOCKET_NOWAIT | wxSOCKET_REUSEADDR));
    listener_->SetEventHandler(*this, kListenerSocketId);
    listener_->SetNotify(wxSOCKET_CONNECTION_FLAG | wxSOCKET_LOST_FLAG);
    listener_->Notify(true);
    if (!listener_->IsOk()) {
        wxLogVerbose("%s: cannot listen on %s:%u", "ServerMessage::Listen", GetAddress().IPAddress(),
                     static_cast<unsigned>(GetAddress().Service()));
        listener_.reset();
        return false;
    }
    return true;
}

unsigned short ServerMessage::GetListenPort() const
{
    wxIPV4address local;
    if (!listener_ || !listener_->GetLocal(local))
        return 0;
    return local.Service();
}

void ServerMessage::OnServerSocket(wxSocketEvent& event)
{
    if (event.GetSocketEvent() == wxSOCKET_CONNECTION)
        Accept();
}

void ServerMessage::Accept()
{
    Guard guard(lock_);
    if (!listener_)
        return;
    wxSocketBase* socket = listener_->Accept(false);
    if (!socket)
        return;
    if (!socket->IsConnected()) {
        socket->Destroy();
        return;
    }
    wxIPV4address peer;
    if (!socket->GetPeer(peer) || !allowed_.Allows(peer.IPAddress())) {
        wxLogWarning("%s: refused a connection from %s, which is not among the allowed controllers",
                     "ServerMessage::OnServerSocket", DescribePeer(*socket));
        socket->Destroy();
        return;
    }
    wxLogVerbose("%s: accepted a connection from %s", "ServerMessage::OnServerSocket", DescribePeer(*socket));
    AddConnection(socket, kWriteTimeoutSeconds);
    NotifyHandler(wxSOCKET_CONNECTION);
}

/*
 * Listens on the configured address and passes each accepted socket through the allow list, the
 * account check and the bound on waiting connections before SocketMessage takes it as a further
 * connection. Connection events from the listener and the retry timer both lead to Accept, under
 * the recursive lock that also guards listener_. When accepting fails while a connection is still
 * pending, BackOff turns the listener's notifications off and starts a one-shot timer whose pause
 * doubles with each failure. OnRetryAccept turns them on again and tries at once.
 */
#include "server/ServerMessage.h"

#include "server/ListenFailure.h"
#include "server/LogLines.h"
#include "server/PeerAccount.h"

#include <wx/log.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// The pause after the first failed accept; each later failure doubles it up to kLongestPauseMs.
constexpr int kFirstPauseMs = 50;
constexpr int kLongestPauseMs = 2000;

// Whether a connection waits to be accepted on the listening socket.
bool HasPendingConnection(wxSocketServer& listener)
{
    // A zero timeout makes poll a check that does not wait; a readable listening socket means a
    // connection is queued.
    pollfd ready{static_cast<int>(listener.GetSocket()), POLLIN, 0};
    return poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0;
}

// A refused connection's line. The refusals of one peer for one reason share
// a line in the window (see LogLines), which therefore names the peer's
// address and not its port, new with every connection.
void LogRefusal(wxSocketBase& socket, const wxString& reason)
{
    // When warnings are off, the peer lookup and the formatting are skipped.
    if (!wxLog::IsLevelEnabled(wxLOG_Warning, wxLOG_COMPONENT))
        return;
    wxIPV4address peer;
    const wxString text = wxString::Format("%s: refused a connection from %s%s", "ServerMessage::OnServerSocket",
                                           socket.GetPeer(peer) ? peer.IPAddress() : wxString("an unknown peer"),
                                           reason);
    // The whole text is also the fold key, so two refusals fold only when peer address and reason
    // match exactly.
    wxLogger(wxLOG_Warning, __FILE__, __LINE__, __WXFUNCTION__, wxLOG_COMPONENT)
        .Store(LogLines::kFoldKey, text)
        .Log("%s", text);
}

}  // namespace

void ServerMessage::Destroyer::operator()(wxSocketServer* socket) const
{
    // Notifications stop before Destroy, so the listener sends no more events to this handler.
    socket->Notify(false);
    socket->Destroy();
}

ServerMessage::ServerMessage(wxEvtHandler* handler, int eventId, const wxString& host, unsigned short port,
                             AllowList allowed, std::chrono::seconds requestTimeout)
    : SocketMessage(handler, eventId, host, port), allowed_(std::move(allowed))
{
    SetFrameLimit(kMaxRequestBytes);
    WatchForStalls(requestTimeout);
    Bind(wxEVT_SOCKET, &ServerMessage::OnServerSocket, this, kListenerSocketId);
    // The timer's events come to this handler and are bound by the timer's own id below.
    retryAccept_.SetOwner(this);
    Bind(wxEVT_TIMER, &ServerMessage::OnRetryAccept, this, retryAccept_.GetId());
}

ServerMessage::~ServerMessage()
{
    // The timer stops first so that no retry runs while connection 0 closes and the listener is
    // released under the lock.
    retryAccept_.Stop();
    Close(0);
    Guard guard(lock_);
    listener_.reset();
}

bool ServerMessage::Listen()
{
    // Returns false without touching an existing listener when there is no host or connection 0 is
    // connected.
    if (!HasHost() || IsConnected(0))
        return false;
    Guard guard(lock_);
    if (listener_ && listener_->IsOk())
        return true;
    // NOWAIT keeps Accept from blocking; REUSEADDR lets a restart bind a port that still holds old
    // connections.
    listener_.reset(new wxSocketServer(GetAddress(), wxSOCKET_NOWAIT | wxSOCKET_REUSEADDR));
    listener_->SetEventHandler(*this, kListenerSocketId);
    listener_->SetNotify(wxSOCKET_CONNECTION_FLAG | wxSOCKET_LOST_FLAG);
    listener_->Notify(true);
    if (!listener_->IsOk()) {
        listener_.reset();
        // Kept for GetListenProblem and cleared by the next Listen that succeeds.
        listenProblem_ = listenfailure::Describe(GetAddress().IPAddress(), GetAddress().Service());
        wxLogVerbose("%s: cannot listen on %s:%u: %s", "ServerMessage::Listen", GetAddress().IPAddress(),
                     static_cast<unsigned>(GetAddress().Service()), listenProblem_);
        return false;
    }
    listenProblem_.clear();
    // The toolkit listens with a backlog of a handful; a burst of
    // controllers connecting at once would find the door shut.
    listen(static_cast<int>(listener_->GetSocket()), SOMAXCONN);
    return true;
}

unsigned short ServerMessage::GetListenPort() const
{
    wxIPV4address local;
    // Gives 0 when not listening; with port 0 this reports the port the system chose.
    if (!listener_ || !listener_->GetLocal(local))
        return 0;
    return local.Service();
}

void ServerMessage::OnServerSocket(wxSocketEvent& event)
{
    // Lost-connection events of the listener are ignored.
    if (event.GetSocketEvent() == wxSOCKET_CONNECTION)
        Accept();
}

void ServerMessage::OnRetryAccept(wxTimerEvent&)
{
    Guard guard(lock_);
    if (!listener_)
        return;
    // Connections that queued while notifications were off may raise no new event, so accepting is
    // tried at once.
    listener_->Notify(true);
    Accept();
}

void ServerMessage::BackOff(int error)
{
    // With failedAccepts_ at 0, 1, 2, 5 and 6 the pause is 50, 100, 200, 1600 and 2000 ms (3200
    // capped); the shift is held at 10.
    const int pause = std::min(kLongestPauseMs, kFirstPauseMs << std::min(failedAccepts_, 10));
    // Only the first failure of a run is logged; the next successful accept logs the recovery.
    if (failedAccepts_ == 0)
        wxLogWarning("%s: a connection cannot be accepted (%s); trying again in a while", "ServerMessage::Accept",
                     wxSysErrorMsgStr(static_cast<unsigned long>(error)));
    ++failedAccepts_;
    // Without this, the still-pending connection would wake the listener again at once.
    listener_->Notify(false);
    retryAccept_.StartOnce(pause);
}

void ServerMessage::Accept()
{
    Guard guard(lock_);
    // A connection event during a pause is ignored, and the timer's retry deals with it.
    if (!listener_ || retryAccept_.IsRunning())
        return;
    wxSocketBase* socket = listener_->Accept(false);
    if (!socket) {
        // Saved before poll, which may change errno.
        const int error = errno;
        // A null socket with nothing pending does not start the back-off; only a pending
        // connection that cannot be accepted does.
        if (HasPendingConnection(*listener_))
            BackOff(error);
        return;
    }
    if (failedAccepts_ > 0) {
        wxLogMessage("%s: accepting connections again", "ServerMessage::Accept");
        failedAccepts_ = 0;
    }
    // A socket whose peer has already gone is dropped without a log line.
    if (!socket->IsConnected()) {
        socket->Destroy();
        return;
    }
    wxIPV4address peer;
    if (!socket->GetPeer(peer) || !allowed_.Allows(peer.IPAddress())) {
        LogRefusal(*socket, ", which is not among the allowed controllers");
        socket->Destroy();
        return;
    }
    const wxString refusal = peeraccount::Refusal(static_cast<int>(socket->GetSocket()));
    if (!refusal.empty()) {
        LogRefusal(*socket, ": " + refusal);
        socket->Destroy();
        return;
    }
    // A count above kMaxWaiting, such as 9, refuses the new socket; at 8 it is still added.
    if (GetCount() > kMaxWaiting) {
        LogRefusal(*socket, wxString::Format(": %d controllers are waiting already", kMaxWaiting));
        socket->Destroy();
        return;
    }
    wxLogVerbose("%s: accepted a connection from %s", "ServerMessage::OnServerSocket", DescribePeer(*socket));
    AddConnection(socket, kWriteTimeoutSeconds);
    NotifyHandler(wxSOCKET_CONNECTION);
}

#pragma once
// The harness server's end of the TCP transport: listens on its address,
// accepts the controllers of its allow list and serves connection 0 (see
// SocketMessage). A further controller that connects meanwhile is kept
// waiting, unread and unanswered, and becomes connection 0 once the ones
// before it are closed. A peer outside the allow list, or on this machine but
// of another account than the server's own or root (see PeerAccount), is
// closed at once, before anything of it is read, with a log line that the
// window folds with that peer's earlier refusals for the same reason.
//
// What one peer can hold is bounded: a connection that sends no request, or
// leaves one incomplete, within the request time-out is closed (see
// SocketMessage); at most kMaxWaiting connections wait behind connection 0,
// later ones are refused; a request may carry at most kMaxRequestBytes. When
// accepting fails (no descriptors left) the listener rests and tries again
// after a pause that grows, instead of being woken at once for ever.

#include "harness/SocketMessage.h"
#include "server/AllowList.h"
#include "server/ServerSettings.h"

#include <wx/timer.h>

#include <chrono>
#include <memory>

class ServerMessage : public SocketMessage {
public:
    // The id of the listening socket's events.
    static constexpr int kListenerSocketId = 101;
    // How long a write to a controller may wait for room.
    static constexpr long kWriteTimeoutSeconds = 10;
    // Connections kept waiting behind the one served.
    static constexpr int kMaxWaiting = 8;
    // The controller's requests are small (the largest carries a scenario
    // document); the responses it reads may be far longer.
    static constexpr uint32_t kMaxRequestBytes = 4u * 1024 * 1024;

    // Port 0 lets the system choose one (see GetListenPort).
    ServerMessage(wxEvtHandler* handler, int eventId, const wxString& host, unsigned short port,
                  AllowList allowed,
                  std::chrono::seconds requestTimeout = ServerSettings::kDefaultRequestTimeout);
    ~ServerMessage() override;

    bool Connect() override { return Listen(); }
    // Starts listening; true also when it listens already, so that calling it
    // again after a lost connection is harmless. False when there is no
    // address, while connection 0 is connected, or when the port cannot be
    // bound (it is taken).
    bool Listen();
    // The port it listens on; 0 when it does not listen.
    unsigned short GetListenPort() const;
    // Why the last Listen could not listen ("port 3001 is in use by uid
    // 1001 (alice)"); empty once it listens.
    wxString GetListenProblem() const { return listenProblem_; }
    // Accepts that have failed in a row since the last one that worked.
    int FailedAccepts() const { return failedAccepts_; }

private:
    struct Destroyer {
        void operator()(wxSocketServer* socket) const;
    };

    void OnServerSocket(wxSocketEvent& event);
    void OnRetryAccept(wxTimerEvent& event);
    void Accept();
    // Accepting failed (with this errno) although a connection is pending:
    // rest a while.
    void BackOff(int error);

    std::unique_ptr<wxSocketServer, Destroyer> listener_;
    AllowList allowed_;
    wxTimer retryAccept_;
    // Consecutive failed accepts; the pause doubles with each.
    int failedAccepts_ = 0;
    wxString listenProblem_;
};

#pragma once
// The harness server's end of the TCP transport: listens on its address,
// accepts the controllers of its allow list and serves connection 0 (see
// SocketMessage). A further controller that connects meanwhile is kept
// waiting, unread and unanswered, and becomes connection 0 once the ones
// before it are closed. A peer outside the allow list is closed at once with
// a log line.

#include "harness/SocketMessage.h"
#include "server/AllowList.h"

#include <memory>

class ServerMessage : public SocketMessage {
public:
    // The id of the listening socket's events.
    static constexpr int kListenerSocketId = 101;
    // How long a write to a controller may wait for room.
    static constexpr long kWriteTimeoutSeconds = 10;

    // Port 0 lets the system choose one (see GetListenPort).
    ServerMessage(wxEvtHandler* handler, int eventId, const wxString& host, unsigned short port,
                  AllowList allowed);
    ~ServerMessage() override;

    bool Connect() override { return Listen(); }
    // Starts listening; true also when it listens already, so that calling it
    // again after a lost connection is harmless. False when there is no
    // address, while connection 0 is connected, or when the port cannot be
    // bound (it is taken).
    bool Listen();
    // The port it listens on; 0 when it does not listen.
    unsigned short GetListenPort() const;

private:
    struct Destroyer {
        void operator()(wxSocketServer* socket) const;
    };

    void OnServerSocket(wxSocketEvent& event);
    void Accept();

    std::unique_ptr<wxSocketServer, Destroyer> listener_;
    AllowList allowed_;
};

#pragma once
// The TCP form of the transport: an ordered list of connected sockets, each
// carrying messages as frames (see MessageFrame.h). Connection 0 is the one
// that is served: the transport reads its bytes as they arrive, cuts them
// into frames and raises one input event at the handler per complete frame,
// so a frame that arrives in pieces is announced once its last byte is in.
// The other connections wait unread (their bytes stay with the system, which
// slows their sender down) until they become connection 0.
//
// The sockets' own events come to the transport, which passes on to the
// handler, with the transport's event id:
// - input, once per complete frame of connection 0;
// - lost, when connection 0 is lost or sends a frame longer than the limit.
//   That connection stays in the list, not connected, until the owner closes
//   it; closing connection 0 makes the next connection connection 0.
// A later connection that is lost is closed by the transport itself without
// a word to the handler: losing one connection closes only that one.
//
// Back-pressure: connection 0 is not read while frames of it wait to be
// taken, nor while what was sent to it waits for it beyond a bound (a peer
// that sends without reading): its bytes stay with the system, which stops
// the peer in turn, and reading goes on once it reads again.
//
// Receiving takes one frame: a frame that is not UTF-8 or not a message is
// logged and dropped (the stream stays in step, since its length was sound).
//
// A listening end may watch for peers that stall (WatchForStalls): connection
// 0 is closed when it sends no complete frame within the limit after it
// became connection 0, or when a frame it has begun stays incomplete that
// long; a waiting connection is closed when nothing at all has arrived from
// it within the limit. A connection that has sent a frame and has none
// half-sent is never closed for being quiet.
// Sending writes the whole frame before it returns, waiting for the socket
// without running events, up to the socket's time-out; false when not all of
// it went out.

#include "harness/Message.h"
#include "harness/MessageFrame.h"

#include <wx/socket.h>

#include <wx/timer.h>

#include <chrono>
#include <memory>
#include <vector>

class SocketMessage : public Message {
public:
    // The id of the events the transport's connected sockets deliver to it.
    static constexpr int kConnectionSocketId = 102;

    // The address to connect to or listen on; a host that does not resolve
    // leaves the transport without one (Connect then fails).
    SocketMessage(wxEvtHandler* handler, int eventId, const wxString& host, unsigned short port);
    ~SocketMessage() override;

    bool IsConnected(int index) override;
    bool Close(int index) override;
    bool Send(const MessageData& payload, bool post, int index) override;
    bool Receive(MessageData& payload, int index) override;
    bool HasData(int index) override;
    int GetCount() override;
    int IndexOf(wxSocketBase* socket) override;

protected:
    using Clock = std::chrono::steady_clock;

    // The longest frame text accepted from peers; connections added later
    // use it. The limit of messageframe unless set lower.
    void SetFrameLimit(uint32_t limit) { frameLimit_ = limit; }
    // Closes stalling connections (see above); zero turns the watch off.
    void WatchForStalls(std::chrono::seconds limit);
    bool HasHost() const { return hasHost_; }
    const wxIPV4address& GetAddress() const { return address_; }
    // Takes a connected socket into the list, last; its events come to this
    // transport from now on, and `timeoutSeconds` bounds each wait of a write.
    void AddConnection(wxSocketBase* socket, long timeoutSeconds);
    // Raises a socket event of the given kind at the handler (posted).
    void NotifyHandler(wxSocketNotify kind);
    // The peer's address as "host:port", for log lines.
    static wxString DescribePeer(wxSocketBase& socket);

private:
    struct Connection;

    void OnSocketEvent(wxSocketEvent& event);
    void OnStallTimer(wxTimerEvent& event);
    // Closes the connections whose time is up.
    void CloseStalled();
    // The stall timer runs only while some connection is being watched.
    void UpdateStallTimer();
    bool IsWatched(const Connection& connection, size_t index) const;
    // Reads what connection 0 has waiting (one chunk at most) and announces
    // the frames it completes; the number of bytes read.
    size_t ReadServed();
    // Reads what the socket holds now, one chunk at most, into `bytes`; the
    // number of bytes.
    size_t ReadSocket(wxSocketBase& socket, std::string& bytes);
    // Connection 0 is gone or unusable: the handler hears of it once.
    void MarkServedLost();
    // The new connection 0 may have bytes waiting since before it was served.
    void ServeNext();
    // Has connection 0 read as if the system had announced input.
    void PostRead();
    // Writes a frame to one connection; false when not all of it went out.
    bool Write(size_t index, const std::string& frame);
    int Find(const wxObject* socket) const;

    wxIPV4address address_;
    bool hasHost_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<char> readBuffer_;
    uint32_t frameLimit_ = messageframe::kMaxTextBytes;
    std::chrono::seconds stallLimit_{0};
    wxTimer stallTimer_;
    wxTimer resumeTimer_;
};

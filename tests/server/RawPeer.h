#pragma once
// A controller on loopback written with plain sockets, for what a
// well-behaved transport never sends: frames in pieces, over-long frames,
// bytes that are not a message. Its reads never block, so the event loop of
// the test keeps running the server in the same thread.

#include "harness/MessageData.h"
#include "harness/MessageFrame.h"
#include "tests/support/EventLoop.h"

#include <string>
#include <vector>

namespace servertest {

class RawPeer {
public:
    // Connects to 127.0.0.1:port; IsOpen tells whether that worked. A
    // receive buffer in bytes other than 0 is set before the connection, so
    // that a peer that does not read fills the server's side after a few
    // answers rather than after the megabytes the system would take.
    explicit RawPeer(unsigned short port, int receiveBuffer = 0);
    ~RawPeer();

    bool IsOpen() const { return fd_ >= 0; }
    bool SendBytes(const std::string& bytes);
    bool SendMessage(const MessageData& message);
    // Sends what the system takes now, without waiting; the bytes sent.
    size_t SendSome(const std::string& bytes);

    // Reads what has arrived; true once the server has closed the connection.
    bool Poll();
    // Every message read so far.
    const std::vector<MessageData>& Messages() const { return messages_; }
    // Pumps events until `count` messages have arrived or the server closed;
    // whether they arrived.
    bool WaitForMessages(size_t count, int timeoutMs = testsupport::kHangBoundMs);
    // Pumps events until the server has closed the connection.
    bool WaitForClose(int timeoutMs = testsupport::kHangBoundMs);

private:
    int fd_ = -1;
    bool closed_ = false;
    FrameAssembler frames_;
    std::vector<MessageData> messages_;
};

// The frame of a payload, as the transport writes it.
std::string FrameOf(const MessageData& message);

}  // namespace servertest

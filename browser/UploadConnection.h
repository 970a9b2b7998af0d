#pragma once
// One TCP connection to the results server, bounded in time: the connect
// takes at most the time-out, and so does each exchange, from the first byte
// of the request sent to the last byte of the reply read. The socket never
// blocks; every wait is a poll for what is left of the time-out, so a server
// that accepts and then says nothing, or answers a byte at a time, holds the
// browser no longer than that.

#include "browser/ReplyReader.h"

#include <chrono>
#include <functional>
#include <string>

class UploadConnection {
public:
    enum class Status {
        kDone,
        kNotResolved,   // the host name has no IPv4 address
        kNotConnected,  // refused, unreachable or not accepted within the time-out
        kSendFailed,    // the connection broke while the request was sent
        kTimedOut,      // the exchange did not end within the time-out
    };

    explicit UploadConnection(std::chrono::milliseconds timeout) : timeout_(timeout) {}
    ~UploadConnection();
    UploadConnection(const UploadConnection&) = delete;
    UploadConnection& operator=(const UploadConnection&) = delete;

    // Called after each piece of the reply received, with the number of
    // bytes received so far: where tests hold the server.
    using ReceiveHook = std::function<void(size_t received)>;

    Status Connect(const std::string& host, unsigned short port);
    // Sends all of `request`, then reads the whole reply: up to the end its
    // headers declare (ReplyReader), else until the server closes. Of its
    // body (decoded from its chunks) the first `maxBody` bytes are kept;
    // empty when the server closes without a word. A reply that the server
    // closes before its end is kDone with its fault (HttpReply::kCutShort);
    // one that is not whole within the time-out is kTimedOut, and gives
    // neither status nor body.
    Status Exchange(const std::string& request, size_t maxBody, HttpReply& reply);
    void SetReceiveHook(ReceiveHook hook) { receiveHook_ = std::move(hook); }

private:
    using Clock = std::chrono::steady_clock;
    // Waits for `events` on the socket until `deadline`; false when the time
    // ran out first.
    bool WaitUntil(short events, Clock::time_point deadline) const;

    std::chrono::milliseconds timeout_;
    int fd_ = -1;
    ReceiveHook receiveHook_;
};

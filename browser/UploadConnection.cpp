/*
 * Resolves the host to an IPv4 address, connects without blocking, then sends the request and
 * feeds the reply to a ReplyReader. Every wait goes through WaitUntil against a deadline. Exchange
 * needs a successful Connect first and otherwise reports kNotConnected. The socket is closed when
 * the object ends.
 */
#include "browser/UploadConnection.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

UploadConnection::~UploadConnection()
{
    if (fd_ >= 0)
        close(fd_);
}

UploadConnection::Status UploadConnection::Connect(const std::string& host, unsigned short port)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Only the first address found is tried; the guard below frees the list whichever way the
    // method returns.
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return Status::kNotResolved;
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, freeaddrinfo);

    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return Status::kNotConnected;
    if (connect(fd_, found->ai_addr, found->ai_addrlen) == 0)
        return Status::kDone;
    // A non-blocking connect usually returns EINPROGRESS. Writability within the time-out then
    // only means the attempt ended, and SO_ERROR says whether it succeeded.
    if (errno != EINPROGRESS || !WaitUntil(POLLOUT, Clock::now() + timeout_))
        return Status::kNotConnected;
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
        return Status::kNotConnected;
    return Status::kDone;
}

UploadConnection::Status UploadConnection::Exchange(const std::string& request, size_t maxBody, HttpReply& reply)
{
    reply = HttpReply();
    if (fd_ < 0)
        return Status::kNotConnected;
    // One deadline covers both sending the request and reading the reply.
    const Clock::time_point deadline = Clock::now() + timeout_;
    for (size_t sent = 0; sent < request.size();) {
        // MSG_NOSIGNAL turns a broken connection into an error return instead of a SIGPIPE that
        // would end the process.
        const ssize_t count = send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<size_t>(count);
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return Status::kSendFailed;
        if (!WaitUntil(POLLOUT, deadline))
            return Status::kTimedOut;
    }
    ReplyReader reader(maxBody);
    size_t received = 0;
    char buffer[16 * 1024];
    for (;;) {
        // Waiting before each receive also bounds a server that never stops sending.
        if (!WaitUntil(POLLIN, deadline))
            return Status::kTimedOut;
        const ssize_t count = recv(fd_, buffer, sizeof buffer, 0);
        if (count > 0) {
            received += static_cast<size_t>(count);
            if (receiveHook_)
                receiveHook_(received);
            // Take returns false while the reply is not yet whole, so reading goes on.
            if (!reader.Take(buffer, static_cast<size_t>(count)))
                continue;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            continue;
        } else {
            // Closed by the server, or ended by a reset.
            reader.TakeClosing();
        }
        reply = reader.Reply();
        return Status::kDone;
    }
}

bool UploadConnection::WaitUntil(short events, Clock::time_point deadline) const
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entry{fd_, events, 0};
        // Each poll waits at most 60 s, and the loop polls again with whatever time is left: with
        // 150 s left it polls for 60, 60 and then 30 s. An interrupted poll is retried.
        const int ready = poll(&entry, 1, static_cast<int>(std::min<long long>(left, 60 * 1000)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

/*
 * A plain TCP client for tests: it connects to a server on loopback, writes raw bytes or framed
 * messages, and collects what the server sends back. Poll drains the nonblocking socket into a
 * frame buffer, decodes each complete frame into the message list and notes when the server
 * closes. WaitForMessages and WaitForClose run the event loop around Poll, so the server under
 * test can act in between. A failed socket or connect leaves fd_ at -1, after which sends report
 * failure and nothing is read.
 */
#include "tests/server/RawPeer.h"

#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace servertest {

RawPeer::RawPeer(unsigned short port, int receiveBuffer)
{
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0)
        return;
    // A positive receiveBuffer shrinks the socket's receive buffer; zero or less keeps the system
    // default.
    if (receiveBuffer > 0)
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On loopback the system completes the connection before the server
    // accepts it, so a blocking connect does not wait for our event loop.
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
        return;
    }
    // Made nonblocking only after connect, so Poll's recv returns EAGAIN instead of stalling the
    // event loop.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

RawPeer::~RawPeer()
{
    if (fd_ >= 0)
        close(fd_);
}

bool RawPeer::SendBytes(const std::string& bytes)
{
    size_t sent = 0;
    // EAGAIN is retried; any other error returns false, and so does a closed descriptor before
    // every byte is sent.
    while (fd_ >= 0 && sent < bytes.size()) {
        const ssize_t count = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count > 0)
            sent += static_cast<size_t>(count);
        else if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
    }
    return sent == bytes.size();
}

size_t RawPeer::SendSome(const std::string& bytes)
{
    // One send only: returns how many bytes the kernel took, or 0 on error, would-block or no
    // socket; MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
    const ssize_t count = fd_ < 0 ? -1 : send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return count > 0 ? static_cast<size_t>(count) : 0;
}

bool RawPeer::SendMessage(const MessageData& message)
{
    return SendBytes(FrameOf(message));
}

bool RawPeer::Poll()
{
    char buffer[4096];
    while (fd_ >= 0 && !closed_) {
        const ssize_t count = recv(fd_, buffer, sizeof buffer, 0);
        if (count > 0) {
            frames_.Feed(buffer, static_cast<size_t>(count));
        } else if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            closed_ = true;
        } else {
            break;
        }
    }
    std::string bytes;
    while (frames_.Take(bytes)) {
        MessageData message;
        wxString problem;
        EXPECT_TRUE(messageframe::Decode(bytes, message, problem)) << problem;
        messages_.push_back(message);
    }
    return closed_;
}

bool RawPeer::WaitForMessages(size_t count, int timeoutMs)
{
    // Stops once enough messages have arrived or the server has closed; the second check makes a
    // close before count messages a failure.
    return testsupport::PumpUntil([&] { return Poll() || messages_.size() >= count; }, timeoutMs) &&
           messages_.size() >= count;
}

bool RawPeer::WaitForClose(int timeoutMs)
{
    return testsupport::PumpUntil([&] { return Poll(); }, timeoutMs);
}

std::string FrameOf(const MessageData& message)
{
    std::string frame;
    EXPECT_TRUE(messageframe::Encode(message, frame));
    return frame;
}

}  // namespace servertest

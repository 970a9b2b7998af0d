/*
 * Lets a later start of the browser pass paths to the running one over a Unix stream socket named
 * for the display. The sender writes a four-byte little-endian length followed by the
 * NUL-terminated UTF-8 paths, then waits for a one-byte answer. The Server accepts peers of the
 * same user only and buffers each peer's bytes until the whole message is in. It then adds the
 * paths to pending_, queues a command event to its target, answers "k" and drops the peer. The
 * target takes the paths with TakeFiles.
 */
#include "browser/HandOver.h"

#include "browser/UnixSocketPath.h"
#include "platform/Environment.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/socket.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace handover {

namespace {

// These ids tell events of the listening socket apart from events of accepted peers.
const int kServerId = 1;
const int kPeerId = 2;

// The peer runs as this user.
bool IsSameUser(int fd)
{
    // SO_PEERCRED gives the uid of the connecting process; a failed query counts as another user.
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// Undoes EncodeTopic's header: bytes 05 01 00 00 give 0x105, which is 261. It needs at least four
// bytes, and ReadFrom checks that first.
uint32_t ReadLength(const std::string& bytes)
{
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(bytes[i]);
    return length;
}

// Closes the descriptor when it leaves scope, so every early return in SendTopic closes its
// socket. Copying is deleted so that no descriptor is closed twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Waits for `events` on `fd` until `deadline`; false on a time-out or error.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    // The time left is computed again on each pass, so a poll interrupted by a signal retries with
    // the remainder, not the full timeout.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left));
        // Readiness counts only when an asked-for event is set; an error or hang-up alone gives
        // false.
        if (ready > 0)
            return (entry.revents & events) != 0;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

}  // namespace

wxString DisplayKey()
{
    wxString display;
    // A Wayland display name is used as it is; the X display name is used only when there is none.
    if (!platform::GetEnv("WAYLAND_DISPLAY", &display) || display.empty()) {
        if (!platform::GetEnv("DISPLAY", &display) || display.empty())
            return "none";
        // ":0" and ":0.0" are one display; its screens share the browser.
        const int colon = display.Find(':', true);
        const int dot = display.Find('.', true);
        if (colon != wxNOT_FOUND && dot > colon)
            display.Truncate(static_cast<size_t>(dot));
    }
    wxString key;
    // Every byte other than letters, digits, '-', '_' and '.' becomes %XX, so the key can be part
    // of a file name: ":0" becomes "%3A0".
    for (const unsigned char c : display.utf8_string()) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.')
            key += static_cast<char>(c);
        else
            key += wxString::Format("%%%02X", c);
    }
    return key;
}

wxString SocketName(const wxString& base, const wxString& displayKey)
{
    return base + "." + displayKey + ".socket";
}

wxString LockName(const wxString& base, const wxString& displayKey)
{
    return base + "." + displayKey + ".lock";
}

wxString AbsolutePath(const wxString& path, const wxString& folder)
{
    // An empty path stays empty rather than turning into the folder itself.
    if (path.empty())
        return path;
    // Only "/" starts an absolute path: a name beginning with "~" is one the
    // shell left alone.
    wxFileName name(path.StartsWith("/") ? path : folder + "/" + path);
    // Only "." and ".." are resolved; symbolic links are not followed.
    name.Normalize(wxPATH_NORM_DOTS);
    return name.GetFullPath();
}

std::string EncodeTopic(const wxArrayString& paths)
{
    std::string text;
    for (const wxString& path : paths)
        text += path.utf8_string() + '\0';
    std::string bytes(4, '\0');
    // The header counts only the path bytes, not itself: the single path "/a" gives a 3-byte text
    // and the header 03 00 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((text.size() >> (8 * i)) & 0xff);
    return bytes + text;
}

wxArrayString DecodeTopic(const std::string& topic)
{
    wxArrayString paths;
    for (size_t start = 0; start < topic.size();) {
        size_t end = topic.find('\0', start);
        if (end == std::string::npos)
            end = topic.size();
        if (end > start)
            paths.Add(wxString::FromUTF8(topic.data() + start, end - start));
        start = end + 1;
    }
    return paths;
}

bool SendTopic(const wxString& folder, const wxString& name, const wxArrayString& paths, int timeoutMs)
{
    const std::string bytes = EncodeTopic(paths);
    const UnixSocketPath socketPath(folder, name);
    sockaddr_un address{};
    // bytes.size() - 4 is the text length, so a message larger than the server would take is never
    // sent. The socket path must also fit sun_path together with its NUL.
    if (bytes.size() - 4 > kMaxTopic || !socketPath.IsOk() || socketPath.Get().size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.Get().c_str(), socketPath.Get().size() + 1);

    // The socket is non-blocking so that connect, send and the answer can all be bounded by one
    // deadline.
    const Descriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.Get() < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // EINPROGRESS and EAGAIN mean the connection is not made yet. The code waits until the
        // socket is writable, then SO_ERROR tells whether the connect succeeded.
        if (errno != EINPROGRESS && errno != EAGAIN)
            return false;
        int error = 0;
        socklen_t size = sizeof error;
        if (!WaitFor(fd.Get(), POLLOUT, deadline) ||
            getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return false;
    }
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (!WaitFor(fd.Get(), POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL stops a peer that closed early from raising SIGPIPE; the send fails instead
        // and false is returned.
        const ssize_t count = send(fd.Get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (count > 0)
            sent += static_cast<size_t>(count);
    }
    char answer = 0;
    for (;;) {
        if (!WaitFor(fd.Get(), POLLIN, deadline))
            return false;
        const ssize_t count = recv(fd.Get(), &answer, 1, 0);
        // Only the byte 'k' counts as accepted; a close with no answer is a failure.
        if (count == 1)
            return answer == 'k';
        if (count == 0 || (errno != EAGAIN && errno != EINTR))
            return false;
    }
}

Server::Server(wxEvtHandler* target, int eventId) : target_(target), eventId_(eventId)
{
    Bind(wxEVT_SOCKET, &Server::OnServerEvent, this, kServerId);
    Bind(wxEVT_SOCKET, &Server::OnPeerEvent, this, kPeerId);
}

Server::~Server()
{
    // Peers still in the middle of a message are destroyed, and their partial bytes are discarded.
    for (auto& peer : peers_)
        peer.first->Destroy();
    if (server_) {
        server_->Destroy();
        // The socket file is removed only by a server that listened, since server_ and socketPath_
        // are set together.
        unlink(socketPath_->Get().c_str());
    }
}

bool Server::Listen(const wxString& folder, const wxString& name)
{
    auto socketPath = std::make_unique<UnixSocketPath>(folder, name);
    if (!socketPath->IsOk()) {
        wxLogError("Cannot listen for hand-overs at %s: %s", socketPath->Full(), socketPath->Error());
        return false;
    }
    // The UnixSocketPath is held by a unique_ptr, so moving it into socketPath_ keeps this pointer
    // valid.
    const char* const path = socketPath->Get().c_str();
    // Only the instance that holds the single-instance lock listens, so a
    // socket file here was left by one that is gone.
    unlink(path);
    wxUNIXaddress address;
    address.Filename(wxString::FromUTF8(path));
    // The 077 mask covers the moment the socket file is created, before the chmod below; the
    // previous mask is restored at once.
    const mode_t previous = umask(077);
    auto* server = new wxSocketServer(address, wxSOCKET_NOWAIT);
    umask(previous);
    if (!server->IsOk()) {
        server->Destroy();
        wxLogError("Cannot listen for hand-overs at %s", socketPath->Full());
        return false;
    }
    chmod(path, 0600);
    server_ = server;
    socketPath_ = std::move(socketPath);
    server_->SetEventHandler(*this, kServerId);
    server_->SetNotify(wxSOCKET_CONNECTION_FLAG);
    server_->Notify(true);
    return true;
}

wxArrayString Server::TakeFiles()
{
    wxArrayString files;
    // Swapping empties pending_, so each path is handed out only once.
    files.swap(pending_);
    return files;
}

void Server::OnServerEvent(wxSocketEvent& event)
{
    if (event.GetSocketEvent() == wxSOCKET_CONNECTION)
        Accept();
}

void Server::Accept()
{
    // Accepts without waiting; when no connection is pending, the result is null.
    wxSocketBase* peer = server_->Accept(false);
    if (!peer)
        return;
    if (!IsSameUser(peer->GetSocket())) {
        wxLogWarning("A hand-over from another user was refused");
        peer->Destroy();
        return;
    }
    peer->SetFlags(wxSOCKET_NOWAIT);
    // operator[] enters the peer with an empty buffer. OnPeerEvent ignores sockets that are not in
    // peers_.
    peers_[peer];
    peer->SetEventHandler(*this, kPeerId);
    peer->SetNotify(wxSOCKET_INPUT_FLAG | wxSOCKET_LOST_FLAG);
    peer->Notify(true);
    // Bytes may have arrived before the notification was set up.
    ReadFrom(peer);
}

void Server::OnPeerEvent(wxSocketEvent& event)
{
    wxSocketBase* peer = event.GetSocket();
    if (peers_.find(peer) == peers_.end())
        return;
    if (event.GetSocketEvent() == wxSOCKET_LOST)
        Drop(peer);
    else
        ReadFrom(peer);
}

void Server::ReadFrom(wxSocketBase* peer)
{
    std::string& bytes = peers_[peer];
    char buffer[4096];
    // Reads until a short read, which drains what is available now; the rest comes with the next
    // input event.
    do {
        peer->Read(buffer, sizeof buffer);
        bytes.append(buffer, peer->LastReadCount());
    } while (peer->LastReadCount() == sizeof buffer);

    if (bytes.size() < 4)
        return;
    const uint32_t length = ReadLength(bytes);
    // The length is checked as soon as the header is in, so a peer that announces more than
    // kMaxTopic bytes is dropped before they are buffered.
    if (length > kMaxTopic) {
        wxLogWarning("A hand-over of %lu bytes was refused", static_cast<unsigned long>(length));
        Drop(peer);
        return;
    }
    // Bytes after the message are ignored.
    if (bytes.size() < 4 + length)
        return;
    for (const wxString& path : DecodeTopic(bytes.substr(4, length)))
        pending_.Add(path);
    // The files are opened after the hand-over has ended, never inside it.
    auto* queued = new wxCommandEvent(wxEVT_MENU, eventId_);
    queued->SetEventObject(this);
    target_->QueueEvent(queued);
    // The one-byte answer is written waiting for all of it, because the peer is destroyed right
    // after.
    peer->SetFlags(wxSOCKET_WAITALL);
    peer->Write("k", 1);
    Drop(peer);
}

void Server::Drop(wxSocketBase* peer)
{
    // The peer is erased first, so a late event for this socket finds no entry and is ignored.
    peers_.erase(peer);
    peer->Notify(false);
    peer->Destroy();
}

}  // namespace handover

#include "harness/SocketMessage.h"

#include <wx/log.h>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// How much one input event reads; a long frame arrives over several events.
constexpr size_t kReadChunk = 256 * 1024;
// How often stalling connections are looked for while any is watched.
constexpr int kStallCheckMs = 1000;
// Back-pressure: frames that may wait to be taken, and bytes sent that may
// wait for the peer to read them, before connection 0 is no longer read.
constexpr size_t kMaxWaitingFrames = 8;
constexpr int kMaxUnsentBytes = 256 * 1024;
// How often a connection held for not reading is looked at again.
constexpr int kResumeCheckMs = 50;

// Writes the whole frame, waiting for room without running events, so that
// no handler runs in the middle of a send; the bytes that went out.
size_t WriteFrame(wxSocketBase& socket, const std::string& frame)
{
    const wxSocketFlags flags = socket.GetFlags();
    socket.SetFlags(wxSOCKET_WAITALL | wxSOCKET_BLOCK);
    socket.Write(frame.data(), static_cast<wxUint32>(frame.size()));
    const size_t written = socket.LastWriteCount();
    socket.SetFlags(flags);
    return written;
}

enum class Reader { kReads, kDoesNotRead, kGone, kClosed };

// Whether the peer takes what it is sent: it does not when that waits for it
// beyond the bound or the system has no room for more; it is gone when the
// connection was reset (a peer that leaves with bytes unread resets it).
// A socket whose peer closed it is closed here too by the time its loss is
// handled: nothing is left to read or to ask the system about.
Reader ReaderState(wxSocketBase& socket)
{
    const int fd = static_cast<int>(socket.GetSocket());
    if (fd < 0)
        return Reader::kClosed;
    pollfd ready{fd, POLLOUT, 0};
    const int readyCount = poll(&ready, 1, 0);
    if (readyCount == 1 && (ready.revents & (POLLERR | POLLHUP)) != 0)
        return Reader::kGone;
    int unsent = 0;
    if (readyCount == 0 || (ioctl(fd, SIOCOUTQ, &unsent) == 0 && unsent > kMaxUnsentBytes))
        return Reader::kDoesNotRead;
    return Reader::kReads;
}

}  // namespace

struct SocketMessage::Connection {
    Connection(wxSocketBase* connected, uint32_t frameLimit)
        : socket(connected), peer(DescribePeer(*connected)), frames(frameLimit), since(Clock::now())
    {
    }
    ~Connection()
    {
        socket->Notify(false);
        socket->Destroy();
    }

    wxSocketBase* socket;
    wxString peer;
    FrameAssembler frames;
    // Reported lost to the handler (only connection 0 ever is).
    bool lost = false;
    // When it was accepted or, for connection 0, became connection 0.
    Clock::time_point since;
    // Whether a whole frame, or for a waiting connection any byte, has come.
    bool spoken = false;
    // When the frame now half-sent began to arrive.
    Clock::time_point partialSince;
    // Bytes read but not yet cut into frames, from `unreadAt` on.
    std::string unread;
    size_t unreadAt = 0;
    // Bytes were left unread for back-pressure (with the system, which does
    // not announce them again, or in `unread`): the transport reads them
    // itself once frames are taken or the peer reads again.
    bool readDeferred = false;
    // Not read because it does not read what it is sent (logged once).
    bool held = false;
};

size_t SocketMessage::ReadSocket(wxSocketBase& socket, std::string& bytes)
{
    readBuffer_.resize(kReadChunk);
    const wxSocketFlags flags = socket.GetFlags();
    socket.SetFlags(wxSOCKET_NOWAIT);
    socket.Read(readBuffer_.data(), static_cast<wxUint32>(readBuffer_.size()));
    const size_t count = socket.LastReadCount();
    socket.SetFlags(flags);
    bytes.assign(readBuffer_.data(), count);
    return count;
}

SocketMessage::SocketMessage(wxEvtHandler* handler, int eventId, const wxString& host, unsigned short port)
    : Message(handler, eventId), hasHost_(!host.empty() && address_.Hostname(host))
{
    address_.Service(port);
    Bind(wxEVT_SOCKET, &SocketMessage::OnSocketEvent, this, kConnectionSocketId);
    stallTimer_.SetOwner(this);
    Bind(wxEVT_TIMER, &SocketMessage::OnStallTimer, this, stallTimer_.GetId());
    resumeTimer_.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PostRead(); }, resumeTimer_.GetId());
}

SocketMessage::~SocketMessage()
{
    stallTimer_.Stop();
    resumeTimer_.Stop();
    Guard guard(lock_);
    connections_.clear();
}

bool SocketMessage::IsConnected(int index)
{
    Guard guard(lock_);
    if (index >= static_cast<int>(connections_.size()))
        return false;
    const auto connected = [](const Connection& connection) {
        return !connection.lost && connection.socket->IsConnected();
    };
    if (index >= 0)
        return connected(*connections_[index]);
    for (const auto& connection : connections_)
        if (connected(*connection))
            return true;
    return false;
}

bool SocketMessage::Close(int index)
{
    Guard guard(lock_);
    if (index >= static_cast<int>(connections_.size()))
        return false;
    if (index < 0) {
        connections_.clear();
        return true;
    }
    connections_.erase(connections_.begin() + index);
    if (index == 0)
        ServeNext();
    UpdateStallTimer();
    return true;
}

bool SocketMessage::Send(const MessageData& payload, bool, int index)
{
    Guard guard(lock_);
    if (!IsConnected(index))
        return false;
    std::string frame;
    if (!messageframe::Encode(payload, frame)) {
        wxLogError("%s: a message of type %d is longer than %u bytes and cannot be sent", "SocketMessage::Send",
                   payload.GetType(), messageframe::kMaxTextBytes);
        return false;
    }
    if (index >= 0)
        return Write(static_cast<size_t>(index), frame);
    bool complete = true;
    for (size_t i = 0; i < connections_.size(); ++i)
        if (!connections_[i]->lost && connections_[i]->socket->IsConnected())
            complete = Write(i, frame) && complete;
    return complete;
}

bool SocketMessage::Write(size_t index, const std::string& frame)
{
    const size_t written = WriteFrame(*connections_[index]->socket, frame);
    // Half a frame puts the stream out of step for good.
    if (index == 0 && written > 0 && written < frame.size()) {
        wxLogWarning("%s: %s took only part of a message within its time-out; closing its connection",
                     "SocketMessage::Send", connections_[0]->peer);
        MarkServedLost();
    }
    return written == frame.size();
}

bool SocketMessage::Receive(MessageData& payload, int index)
{
    Guard guard(lock_);
    if (index >= static_cast<int>(connections_.size()))
        return false;
    Connection* from = nullptr;
    if (index >= 0)
        from = connections_[index].get();
    for (size_t i = 0; !from && i < connections_.size(); ++i)
        if (connections_[i]->frames.CompleteFrames() > 0)
            from = connections_[i].get();
    std::string bytes;
    if (!from || !from->frames.Take(bytes))
        return false;
    if (from == connections_[0].get() && from->readDeferred)
        PostRead();
    wxString problem;
    if (!messageframe::Decode(std::move(bytes), payload, problem)) {
        wxLogWarning("%s: dropped a frame from %s: %s", "SocketMessage::Receive", from->peer, problem);
        return false;
    }
    return true;
}

bool SocketMessage::HasData(int index)
{
    Guard guard(lock_);
    if (!IsConnected(0) || index >= static_cast<int>(connections_.size()))
        return false;
    if (index >= 0)
        return connections_[index]->frames.CompleteFrames() > 0;
    for (const auto& connection : connections_)
        if (connection->frames.CompleteFrames() > 0)
            return true;
    return false;
}

int SocketMessage::GetCount()
{
    Guard guard(lock_);
    return static_cast<int>(connections_.size());
}

int SocketMessage::IndexOf(wxSocketBase* socket)
{
    Guard guard(lock_);
    return Find(socket);
}

int SocketMessage::Find(const wxObject* socket) const
{
    for (size_t i = 0; i < connections_.size(); ++i)
        if (connections_[i]->socket == socket)
            return static_cast<int>(i);
    return -1;
}

void SocketMessage::AddConnection(wxSocketBase* socket, long timeoutSeconds)
{
    socket->SetEventHandler(*this, kConnectionSocketId);
    socket->SetNotify(wxSOCKET_INPUT_FLAG | wxSOCKET_LOST_FLAG);
    // Waiting reads and writes; reads and writes set their own mode.
    // wxSOCKET_BLOCK must stay off or the socket sees no input events.
    socket->SetFlags(wxSOCKET_WAITALL);
    socket->SetTimeout(timeoutSeconds);
    socket->Notify(true);
    Guard guard(lock_);
    connections_.push_back(std::make_unique<Connection>(socket, frameLimit_));
    if (connections_.size() == 1)
        ServeNext();
    UpdateStallTimer();
}

void SocketMessage::NotifyHandler(wxSocketNotify kind)
{
    if (!handler_)
        return;
    // The event names no socket: handlers ask their transport for the data.
    wxSocketEvent event(eventId_);
    event.m_event = kind;
    event.m_clientData = nullptr;
    handler_->AddPendingEvent(event);
}

wxString SocketMessage::DescribePeer(wxSocketBase& socket)
{
    wxIPV4address peer;
    if (!socket.GetPeer(peer))
        return "an unknown peer";
    return wxString::Format("%s:%u", peer.IPAddress(), static_cast<unsigned>(peer.Service()));
}

void SocketMessage::OnSocketEvent(wxSocketEvent& event)
{
    Guard guard(lock_);
    // Only the address is compared: the socket may be gone already.
    const int index = Find(event.GetEventObject());
    if (index < 0)
        return;
    switch (event.GetSocketEvent()) {
    case wxSOCKET_INPUT:
        if (index == 0)
            ReadServed();
        break;
    case wxSOCKET_LOST:
        if (index == 0) {
            // What the peer sent before it went is still taken.
            while (!connections_[0]->lost && ReadServed() == kReadChunk) {
            }
            MarkServedLost();
        } else {
            wxLogVerbose("%s: %s closed its waiting connection", "SocketMessage::OnSocketEvent",
                         connections_[index]->peer);
            connections_.erase(connections_.begin() + index);
        }
        break;
    default:
        break;
    }
    UpdateStallTimer();
}

size_t SocketMessage::ReadServed()
{
    if (connections_.empty() || connections_[0]->lost)
        return 0;
    Connection& served = *connections_[0];
    // Back-pressure: while requests wait to be taken, or what was sent waits
    // for a peer that does not read it, nothing more is read. Its bytes stay
    // with the system, which in turn stops the peer from sending.
    if (served.frames.CompleteFrames() >= kMaxWaitingFrames) {
        served.readDeferred = true;
        return 0;
    }
    const Reader reader = ReaderState(*served.socket);
    if (reader == Reader::kGone || reader == Reader::kClosed) {
        if (reader == Reader::kGone)
            wxLogVerbose("%s: %s reset its connection", "SocketMessage::ReadServed", served.peer);
        MarkServedLost();
        return 0;
    }
    if (reader == Reader::kDoesNotRead) {
        if (!served.held)
            wxLogWarning("%s: %s does not read what it is sent; it is not read either until it does",
                         "SocketMessage::ReadServed", served.peer);
        served.held = true;
        served.readDeferred = true;
        if (!resumeTimer_.IsRunning())
            resumeTimer_.StartOnce(kResumeCheckMs);
        return 0;
    }
    served.held = false;

    const size_t before = served.frames.CompleteFrames();
    const bool wasPartial = served.frames.HasPartialFrame();
    // Bytes left over from an earlier read go first; one read of the socket
    // at most, as the system announces input again only after a read.
    size_t count = 0;
    bool read = false;
    while (served.frames.CompleteFrames() < kMaxWaitingFrames) {
        if (served.unreadAt == served.unread.size()) {
            if (read)
                break;
            count = ReadSocket(*served.socket, served.unread);
            served.unreadAt = 0;
            read = true;
        }
        served.unreadAt += served.frames.FeedUntil(served.unread.data() + served.unreadAt,
                                                   served.unread.size() - served.unreadAt, kMaxWaitingFrames);
        if (served.frames.RefusedLength() != 0) {
            wxLogError("%s: %s announced a message of %u bytes, more than the limit of %u; closing its connection",
                       "SocketMessage::ReadServed", served.peer, served.frames.RefusedLength(),
                       served.frames.Limit());
            MarkServedLost();
            return count;
        }
    }
    served.readDeferred = !read || served.unreadAt < served.unread.size();
    const bool completed = served.frames.CompleteFrames() > before;
    served.spoken = served.spoken || completed;
    if (served.frames.HasPartialFrame() && (completed || !wasPartial))
        served.partialSince = Clock::now();
    for (size_t i = before; i < served.frames.CompleteFrames(); ++i)
        NotifyHandler(wxSOCKET_INPUT);
    return count;
}

void SocketMessage::MarkServedLost()
{
    if (connections_.empty() || connections_[0]->lost)
        return;
    Connection& served = *connections_[0];
    served.lost = true;
    served.socket->Notify(false);
    served.socket->Close();
    NotifyHandler(wxSOCKET_LOST);
}

void SocketMessage::ServeNext()
{
    if (connections_.empty())
        return;
    connections_[0]->since = Clock::now();
    PostRead();
}

void SocketMessage::PostRead()
{
    Guard guard(lock_);
    if (connections_.empty())
        return;
    wxSocketEvent event(kConnectionSocketId);
    event.m_event = wxSOCKET_INPUT;
    event.SetEventObject(connections_[0]->socket);
    AddPendingEvent(event);
}

void SocketMessage::WatchForStalls(std::chrono::seconds limit)
{
    Guard guard(lock_);
    stallLimit_ = limit;
    UpdateStallTimer();
}

bool SocketMessage::IsWatched(const Connection& connection, size_t index) const
{
    if (stallLimit_.count() <= 0 || connection.lost)
        return false;
    if (index > 0)
        return !connection.spoken;
    return !connection.spoken || connection.frames.HasPartialFrame();
}

void SocketMessage::UpdateStallTimer()
{
    bool watched = false;
    for (size_t i = 0; i < connections_.size() && !watched; ++i)
        watched = IsWatched(*connections_[i], i);
    if (watched && !stallTimer_.IsRunning())
        stallTimer_.Start(kStallCheckMs);
    else if (!watched && stallTimer_.IsRunning())
        stallTimer_.Stop();
}

void SocketMessage::OnStallTimer(wxTimerEvent&)
{
    Guard guard(lock_);
    CloseStalled();
    UpdateStallTimer();
}

void SocketMessage::CloseStalled()
{
    const Clock::time_point now = Clock::now();
    const long seconds = static_cast<long>(stallLimit_.count());
    // Waiting connections are not read: bytes waiting with the system show
    // that the peer has spoken.
    for (size_t i = connections_.size(); i-- > 1;) {
        Connection& waiting = *connections_[i];
        if (!IsWatched(waiting, i))
            continue;
        // Asked of the system, so that the bytes stay where a read finds them.
        char byte = 0;
        waiting.spoken = recv(static_cast<int>(waiting.socket->GetSocket()), &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
        if (!waiting.spoken && now - waiting.since >= stallLimit_) {
            wxLogWarning("%s: %s sent nothing within %ld seconds while waiting; closing its connection",
                         "SocketMessage::CloseStalled", waiting.peer, seconds);
            connections_.erase(connections_.begin() + static_cast<long>(i));
        }
    }
    if (connections_.empty() || !IsWatched(*connections_[0], 0))
        return;
    Connection& served = *connections_[0];
    if (served.frames.HasPartialFrame()) {
        if (now - served.partialSince < stallLimit_)
            return;
        wxLogWarning("%s: %s left a message incomplete for %ld seconds; closing its connection",
                     "SocketMessage::CloseStalled", served.peer, seconds);
    } else {
        if (now - served.since < stallLimit_)
            return;
        wxLogWarning("%s: %s sent no request within %ld seconds; closing its connection",
                     "SocketMessage::CloseStalled", served.peer, seconds);
    }
    MarkServedLost();
}

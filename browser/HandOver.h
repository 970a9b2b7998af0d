#pragma once
// Hand-over of result files from a later start of the browser to the one
// that runs: a Unix-domain socket in the user's runtime folder, readable and
// writable by the user only, that accepts peers of the same user only.
//
// Protocol: the later start connects once per path and sends one topic, a
// 4-byte little-endian byte count followed by the topic in UTF-8; the running
// browser answers with the single byte "k" once it has queued the topic's
// paths. A topic may join several paths with "$" or "&".

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <string>

class wxSocketBase;
class wxSocketEvent;
class wxSocketServer;

namespace handover {

// The largest topic accepted.
constexpr size_t kMaxTopic = 64 * 1024;

// The folder for the socket and the single-instance lock: $XDG_RUNTIME_DIR
// when it names a folder of this user, else /tmp/tidewell-<uid> (made with
// mode 0700 and checked to be this user's). Empty, logged, when neither works.
wxString RuntimeFolder();

// The pieces of a topic, split at every "$" and "&"; an empty piece between
// two separators counts, a trailing empty piece does not.
wxArrayString SplitTopic(const wxString& topic);

// The bytes that carry a topic.
std::string EncodeTopic(const wxString& topic);

// Sends one topic to the browser listening at `socketPath` and waits for its
// answer, for at most `timeoutMs`; false when it was not taken.
bool SendTopic(const wxString& socketPath, const wxString& topic, int timeoutMs = 5000);

// The running browser's end: collects the paths of every topic received and
// queues a command event of the menu type with `eventId` to `target` for each.
class Server : public wxEvtHandler {
public:
    Server(wxEvtHandler* target, int eventId);
    ~Server() override;

    // Listens at `socketPath`, replacing a socket file left by a browser that
    // ended without removing it; false (logged) when that is not possible.
    bool Listen(const wxString& socketPath);
    // The paths received so far; the list is emptied.
    wxArrayString TakeFiles();

private:
    void OnServerEvent(wxSocketEvent& event);
    void OnPeerEvent(wxSocketEvent& event);
    void Accept();
    void ReadFrom(wxSocketBase* peer);
    void Drop(wxSocketBase* peer);

    wxEvtHandler* target_;
    int eventId_;
    wxString socketPath_;
    wxSocketServer* server_ = nullptr;
    std::map<wxSocketBase*, std::string> peers_;  // bytes received so far
    wxArrayString pending_;
};

}  // namespace handover

#pragma once
// Hand-over of result files from a later start of the browser to the one
// that runs: a Unix-domain socket in the user's runtime folder, readable and
// writable by the user only, that accepts peers of the same user only.
//
// Protocol: the later start connects once and sends its paths as one topic,
// a 4-byte little-endian byte count followed by the paths in UTF-8, each
// ended by a NUL byte, the one character no path can hold; the running
// browser answers with the single byte "k" once it has queued them. Names
// with "&", "$" or any other character arrive whole, and the paths of one
// start are opened together.
//
// One browser runs per user and display: the socket and the single-instance
// lock are named after the display, so a browser never takes the files of a
// start on another display.

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <string>

class UnixSocketPath;
class wxSocketBase;
class wxSocketEvent;
class wxSocketServer;

namespace handover {

// The largest topic accepted.
constexpr size_t kMaxTopic = 1024 * 1024;

// The display that a start of the browser shows its window on, as it names
// it in file names: $WAYLAND_DISPLAY when set, else $DISPLAY without its
// screen number, with every character but letters, digits, "-", "_" and "."
// written as "%" and two hex digits; "none" without a display.
wxString DisplayKey();

// The names of the hand-over socket and of the single-instance lock of
// `base` for the display `displayKey`.
wxString SocketName(const wxString& base, const wxString& displayKey);
wxString LockName(const wxString& base, const wxString& displayKey);

// `path` made absolute against `folder` (the caller's current folder), with
// "." and ".." resolved; an absolute path only loses its "." and "..".
wxString AbsolutePath(const wxString& path, const wxString& folder);

// The bytes that carry the paths, and the paths that a topic carries.
std::string EncodeTopic(const wxArrayString& paths);
wxArrayString DecodeTopic(const std::string& topic);

// Sends the paths to the browser listening at the socket `name` in `folder`
// and waits for its answer, for at most `timeoutMs`; false when they were
// not taken.
bool SendTopic(const wxString& folder, const wxString& name, const wxArrayString& paths, int timeoutMs = 5000);

// The running browser's end: collects the paths of every topic received and
// queues a command event of the menu type with `eventId` to `target` for each.
class Server : public wxEvtHandler {
public:
    Server(wxEvtHandler* target, int eventId);
    ~Server() override;

    // Listens at the socket `name` in `folder` (UnixSocketPath), replacing a
    // socket file left by a browser that ended without removing it; false
    // (logged) when that is not possible.
    bool Listen(const wxString& folder, const wxString& name);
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
    std::unique_ptr<UnixSocketPath> socketPath_;
    wxSocketServer* server_ = nullptr;
    std::map<wxSocketBase*, std::string> peers_;  // bytes received so far
    wxArrayString pending_;
};

}  // namespace handover

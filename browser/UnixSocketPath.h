#pragma once
// The path at which a Unix-domain socket named `name` in `folder` is bound
// or reached. A socket address holds a path of at most 107 bytes, which a
// runtime folder below a long home or work folder leaves no room for: the
// folder is then reached through a descriptor of it that this object holds
// open, "/proc/self/fd/<descriptor>/<name>", a short path to the same file
// whatever the folder's own path. The socket stays a file in the folder,
// which only its user may enter; an abstract socket would be open to any
// user, and a nameless one to nobody.

#include <wx/string.h>

#include <string>

class UnixSocketPath {
public:
    UnixSocketPath(const wxString& folder, const wxString& name);
    ~UnixSocketPath();
    UnixSocketPath(const UnixSocketPath&) = delete;
    UnixSocketPath& operator=(const UnixSocketPath&) = delete;

    // False when no path that fits a socket address reaches the socket:
    // Error() says why.
    bool IsOk() const { return error_.empty(); }
    const wxString& Error() const { return error_; }
    // The path to bind, connect, change or remove the socket at, for as long
    // as this object lives; it fits a socket address.
    const std::string& Get() const { return path_; }
    // The socket's own path, for messages.
    const wxString& Full() const { return full_; }

private:
    wxString full_;
    std::string path_;
    int folder_ = -1;
    wxString error_;
};

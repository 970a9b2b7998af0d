#pragma once
// The controllers the harness server serves, by address: IPv4 literals only,
// so that no name lookup decides who may drive this machine.

#include <wx/string.h>

#include <cstdint>
#include <set>

class AllowList {
public:
    AllowList() = default;
    // From a comma-separated list ("127.0.0.1, 192.168.1.20"); an entry that
    // is not an IPv4 literal is left out with a warning.
    static AllowList Parse(const wxString& text);

    // Whether a peer with this dotted address may connect.
    bool Allows(const wxString& address) const;
    bool IsEmpty() const { return addresses_.empty(); }
    // The addresses, comma-separated, for the log.
    wxString Describe() const;

private:
    std::set<uint32_t> addresses_;  // in host byte order
};

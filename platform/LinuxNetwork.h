#pragma once
// The network of a Linux machine. An address is pinged with the system's
// ping from an argument array; the internet is probed with a TCP connection
// to a well-known public web site. Every source can be replaced, so that
// tests run a runner of their own and send nothing beyond loopback. (The
// adapters themselves are read through the management service, LinuxWmi.h.)

#include "platform/CommandRunner.h"
#include "platform/MachineSettings.h"

#include <functional>

namespace platform {

// The first IPv4 address of the interface; empty when it has none.
wxString InterfaceAddress(const wxString& interfaceName);

// Where LinuxNetwork looks.
struct NetworkSources {
    CommandRunner run = &RunAndCapture;
    // The site whose acceptance of a connection tells that the internet is
    // reached: the domain reserved for examples, which stays.
    wxString probeHost = "example.com";
    wxString probePort = "80";
    int probeTimeoutMs = 5000;
};

class LinuxNetwork : public INetwork {
public:
    explicit LinuxNetwork(NetworkSources sources = NetworkSources());

    bool Ping(const wxString& address) override;
    bool ReachesInternet() override;

    // The gateway of the interface's default route in a route table of the
    // form of /proc/net/route; empty when it has none.
    static wxString DefaultGateway(const wxString& routeTable, const wxString& interfaceName);

private:
    NetworkSources sources_;
};

// True when the text is an IPv4 or IPv6 address in its literal form.
bool IsIpLiteral(const wxString& text);

}  // namespace platform

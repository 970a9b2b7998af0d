#pragma once
// The controller's end of the TCP transport: connects to a harness server and
// keeps that one connection as connection 0.

#include "harness/SocketMessage.h"

class ClientMessage : public SocketMessage {
public:
    ClientMessage(wxEvtHandler* handler, int eventId, const wxString& host, unsigned short port,
                  long timeoutSeconds);

    // Connects to the address, waiting up to the time-out without running
    // events; false when there is no address, when already connected, or when
    // the server did not accept in time. A connection that was lost is
    // dropped first.
    bool Connect() override;

private:
    long timeoutSeconds_;
};

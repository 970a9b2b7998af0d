#pragma once
// Why the server cannot listen where its settings say: the toolkit's
// listening socket keeps no reason, so the address is tried once more by
// hand, and a port in use is put down to the account that listens there when
// the kernel tells.

#include <wx/string.h>

namespace listenfailure {

// "port 3001 is in use by uid 1001 (alice)", "port 3001 is in use", or the
// system's reason ("Cannot assign requested address"); for a log line that
// begins with what failed.
wxString Describe(const wxString& host, unsigned short port);

}  // namespace listenfailure

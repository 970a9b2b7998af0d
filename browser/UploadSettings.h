#pragma once
// Where and how the browser uploads result files. All of it is a setting
// under the browser's registry key, so that a site can point the browser at
// its results server and give it its access key:
//
//   UploadServer             host name of the results server  (results.vantreo.example)
//   UploadPort               its TCP port                      (80)
//   UploadAccessKey          the access key, two lower-case letters, "_" and four digits
//                            (no default: an upload without one is refused)
//   ConnectivityCheckServer  the host whose reachability tells that the
//                            network is up                     (the results server)
//   UploadTimeout            seconds a connect may take, and each request from its
//                            first byte sent to the last byte of its reply (30)

#include "platform/Platform.h"

#include <wx/string.h>

struct UploadSettings {
    static constexpr const char* kKey = "HKLM\\Software\\Vantreo\\Results Browser";

    wxString host = "results.vantreo.example";
    unsigned short port = 80;
    wxString accessKey;
    wxString checkHost;  // empty: the results server
    int timeoutSeconds = 30;

    // The settings of the registry; a value that is malformed is logged and
    // its default kept.
    static UploadSettings Read(platform::IRegistry& registry);
    // Two lower-case letters, an underscore and four digits.
    static bool IsValidAccessKey(const wxString& key);
};

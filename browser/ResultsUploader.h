#pragma once
// Uploads one result file to the results server in two requests: the first
// announces the file and receives a token, the second sends the token and the
// file. Everything blocks the calling (GUI) thread, each connect, send and
// receive for at most the settings' time-out.

#include "browser/UploadSettings.h"

#include <wx/string.h>

#include <memory>
#include <string>

class wxSocketClient;

class ResultsUploader {
public:
    // How the end of an upload is to be told to the user.
    struct Outcome {
        enum Kind {
            kServerMessage,  // the server's message, for the window's notice line
            kWarning,        // a message box with the product name as caption
            kError,          // an error for the log
        };
        Kind kind;
        wxString text;
    };

    explicit ResultsUploader(const UploadSettings& settings);

    // Uploads the bytes of a result file.
    Outcome Upload(const std::string& file);

private:
    using Socket = std::unique_ptr<wxSocketClient, void (*)(wxSocketClient*)>;

    // A connected socket, or null.
    Socket Connect(const wxString& host, bool& resolved) const;
    // Sends all of `request` and reads the reply once; false when the
    // request could not be sent whole.
    bool Exchange(wxSocketClient& socket, const std::string& request, std::string& reply) const;

    UploadSettings settings_;
};

#pragma once
// Uploads one result file to the results server in two requests: the first
// announces the file and receives a token, the second sends the token and the
// file. Everything blocks the calling (GUI) thread: each connect, and each
// request from its first byte sent to the last byte of its reply, for at
// most the settings' time-out.

#include "browser/UploadConnection.h"
#include "browser/UploadSettings.h"

#include <wx/string.h>

#include <chrono>
#include <optional>
#include <string>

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

    // What a request says when its host is not found or does not connect.
    struct ConnectTexts {
        const char* notFound;
        const char* notConnected;
    };

    explicit ResultsUploader(const UploadSettings& settings);

    // Uploads the bytes of a result file.
    Outcome Upload(const std::string& file);
    // Given to the connection of each request (UploadConnection::SetReceiveHook).
    void SetReceiveHook(UploadConnection::ReceiveHook hook) { receiveHook_ = std::move(hook); }

private:
    // Connects, sends `request` and reads the body of its reply; how it
    // failed, or none. A reply whose status is not one of success failed.
    std::optional<Outcome> Request(const std::string& request, const ConnectTexts& texts, std::string& body) const;
    std::chrono::milliseconds Timeout() const;

    UploadSettings settings_;
    UploadConnection::ReceiveHook receiveHook_;
};

#include "browser/ResultsUploader.h"

#include "browser/UploadRequest.h"

#include <cstdio>

namespace {

ResultsUploader::Outcome Warning(const char* text)
{
    return {ResultsUploader::Outcome::kWarning, text};
}

ResultsUploader::Outcome Error(const wxString& text)
{
    return {ResultsUploader::Outcome::kError, text};
}

// Why a reply that began as HTTP is none that can be read; empty when it is
// one, or not HTTP at all.
wxString NotWellFormed(const HttpReply& reply)
{
    switch (reply.fault) {
    case HttpReply::Fault::kStatusLine:
        // On a line of its own the quote is never wrapped, so that a blank
        // too many shows.
        return wxString::Format("The results server's reply does not begin with a status line:\n\"%s\"",
                                upload::LineText(reply.statusLine));
    case HttpReply::Fault::kCutShort:
        return "The results server closed the connection before the end of its reply";
    case HttpReply::Fault::kMalformed:
        return "The results server's reply is not well-formed HTTP";
    case HttpReply::Fault::kNone:
        break;
    }
    return wxString();
}

// The two requests tell their connection failures in words of their own.
const ResultsUploader::ConnectTexts kFirstTexts{"Host not found", "Server connection failed."};
const ResultsUploader::ConnectTexts kSecondTexts{"host not found", "server connection failed."};

}  // namespace

ResultsUploader::ResultsUploader(const UploadSettings& settings) : settings_(settings) {}

ResultsUploader::Outcome ResultsUploader::Upload(const std::string& file)
{
    // A setting that is missing is told before the network is tried: no
    // answer of the network could make up for it.
    const std::string key = settings_.accessKey.utf8_string();
    if (key.empty())
        return Error("No access key for the results server is set up (UploadAccessKey)");
    {
        UploadConnection check(Timeout());
        const wxString checkHost = settings_.checkHost.empty() ? settings_.host : settings_.checkHost;
        if (check.Connect(checkHost.utf8_string(), settings_.port) != UploadConnection::Status::kDone)
            return Warning("Please connect to internet and retry.");
    }

    const std::string host = settings_.host.utf8_string();
    std::string body;
    if (const auto failure = Request(upload::AnnounceRequest(host, key, file.size()), kFirstTexts, body))
        return *failure;
    upload::Reply announced = upload::ParseReply(body);
    if (announced.ok && announced.token.empty())
        return Error("The results server sent no upload token");

    if (announced.ok) {
        if (const auto failure = Request(upload::FileRequest(host, announced.token, file), kSecondTexts, body))
            return *failure;
        announced = upload::ParseReply(body);
    }
    if (announced.statusMsg.empty())
        return Error("The results server gave no status message");
    return {Outcome::kServerMessage, upload::MessageText(announced.statusMsg)};
}

std::optional<ResultsUploader::Outcome> ResultsUploader::Request(const std::string& request,
                                                                 const ConnectTexts& texts, std::string& body) const
{
    UploadConnection connection(Timeout());
    connection.SetReceiveHook(receiveHook_);
    switch (connection.Connect(settings_.host.utf8_string(), settings_.port)) {
    case UploadConnection::Status::kDone:
        break;
    case UploadConnection::Status::kNotResolved:
        return Error(texts.notFound);
    default:
        return Warning(texts.notConnected);
    }
    HttpReply reply;
    switch (connection.Exchange(request, upload::kMaxReplyBody, reply)) {
    case UploadConnection::Status::kDone:
        break;
    case UploadConnection::Status::kTimedOut:
        return Error(wxString::Format("The results server did not answer within %d s (UploadTimeout)",
                                      settings_.timeoutSeconds));
    default:
        std::puts("Error sending request.");
        return Error("Error sending request.");
    }
    // A reply that begins as HTTP and does not read as HTTP to its end is
    // no answer of the upload, whatever its body holds.
    const wxString fault = NotWellFormed(reply);
    if (!fault.empty())
        return Error(fault);
    // A redirect or an error page of the server or a proxy before it is no
    // answer of the upload, whatever its body holds. A reply that is not
    // HTTP has no status; its markers alone tell.
    if (reply.status != 0 && reply.status / 100 != 2)
        return Error(wxString::Format("The results server answered %d %s", reply.status,
                                      upload::LineText(reply.reason)).Trim());
    body = reply.body;
    return std::nullopt;
}

std::chrono::milliseconds ResultsUploader::Timeout() const
{
    return std::chrono::seconds(settings_.timeoutSeconds);
}

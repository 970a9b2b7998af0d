#include "browser/ResultsUploader.h"

#include "browser/UploadRequest.h"
#include "core/Utils.h"

#include <wx/socket.h>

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

void DestroySocket(wxSocketClient* socket)
{
    if (socket)
        socket->Destroy();
}

}  // namespace

ResultsUploader::ResultsUploader(const UploadSettings& settings) : settings_(settings) {}

ResultsUploader::Outcome ResultsUploader::Upload(const std::string& file)
{
    bool resolved = false;
    if (!Connect(settings_.checkHost.empty() ? settings_.host : settings_.checkHost, resolved))
        return Warning("Please connect to internet and retry.");

    const std::string host = settings_.host.utf8_string();
    const std::string key = settings_.accessKey.utf8_string();
    if (key.empty())
        return Error("No access key for the results server is set up (UploadAccessKey)");

    Socket first = Connect(settings_.host, resolved);
    if (!resolved)
        return Error("Host not found");
    if (!first)
        return Warning("Server connection failed.");
    std::string reply;
    if (!Exchange(*first, upload::AnnounceRequest(host, key, file.size()), reply))
        return Error("Error sending request.");
    first.reset();
    upload::Reply announced = upload::ParseReply(reply);
    if (announced.ok && announced.token.empty())
        return Error("The results server sent no upload token");

    if (announced.ok) {
        Socket second = Connect(settings_.host, resolved);
        if (!resolved)
            return Error("host not found");
        if (!second)
            return Warning("server connection failed.");
        if (!Exchange(*second, upload::FileRequest(host, announced.token, file), reply))
            return Error("Error sending request.");
        announced = upload::ParseReply(reply);
    }
    if (announced.statusMsg.empty())
        return Error("The results server gave no status message");
    return {Outcome::kServerMessage, upload::MessageText(announced.statusMsg)};
}

ResultsUploader::Socket ResultsUploader::Connect(const wxString& host, bool& resolved) const
{
    wxIPV4address address;
    resolved = address.Hostname(host);
    if (!resolved)
        return Socket(nullptr, DestroySocket);
    address.Service(settings_.port);
    // Blocking, so that no event is dispatched while the upload waits.
    Socket socket(new wxSocketClient(wxSOCKET_BLOCK | wxSOCKET_WAITALL), DestroySocket);
    socket->SetTimeout(settings_.timeoutSeconds);
    if (!socket->Connect(address, true))
        return Socket(nullptr, DestroySocket);
    return socket;
}

bool ResultsUploader::Exchange(wxSocketClient& socket, const std::string& request, std::string& reply) const
{
    socket.Write(request.data(), request.size());
    if (socket.Error() || socket.LastWriteCount() != request.size()) {
        std::puts("Error sending request.");
        return false;
    }
    // One receive, as the results server answers in one piece.
    char buffer[upload::kMaxReply];
    socket.SetFlags(wxSOCKET_BLOCK);
    socket.Read(buffer, sizeof buffer);
    reply.assign(buffer, socket.Error() ? 0 : socket.LastReadCount());
    return true;
}

// Takes one answer from a harness server as the runner does: its TCP
// transport (ClientMessage) connects, the answer is cut out of the stream,
// decoded and parsed, and handed on as the controller holds a response,
// whose "image" is read as the error state reads a screen capture. Then the
// answer is let go as the error state lets it go. Prints "connected",
// "received <bytes of the image>" and "released", each once that step is
// done, and waits for a line on its input after each of the last two, so
// that the one measuring it can look at it in between.
//
//   bench-receive-answer <port on 127.0.0.1>

#include "harness/ClientMessage.h"
#include "harness/MessageData.h"
#include "platform/FreedMemory.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr int kEventId = 1001;
constexpr long kTimeoutSeconds = 30;

void Say(const std::string& line)
{
    std::cout << line << std::endl;
    std::string reply;
    std::getline(std::cin, reply);
}

class Receiver : public wxEvtHandler {
public:
    explicit Receiver(unsigned short port) : transport_(this, kEventId, "127.0.0.1", port, kTimeoutSeconds)
    {
        Bind(wxEVT_SOCKET, &Receiver::OnSocket, this, kEventId);
    }

    bool Connect() { return transport_.Connect(); }
    int Status() const { return status_; }

private:
    void OnSocket(wxSocketEvent& event)
    {
        if (status_ == 0)
            return;
        MessageData message;
        if (event.GetSocketEvent() == wxSOCKET_INPUT && transport_.Receive(message, 0)) {
            auto response = std::make_shared<const MessageData>(std::move(message));
            std::string_view image;
            response->GetUtf8("image", image);
            Say("received " + std::to_string(image.size()));
            response.reset();
            platform::ReturnFreedMemory();
            Say("released");
            status_ = 0;
        } else {
            std::fprintf(stderr, "bench-receive-answer: no answer came\n");
        }
        wxEventLoopBase::GetActive()->Exit();
    }

    ClientMessage transport_;
    int status_ = 1;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-receive-answer <port>\n");
        return 2;
    }
    wxApp::SetInstance(new wxAppConsole());
    wxInitializer wx(argc, argv);
    Receiver receiver(static_cast<unsigned short>(std::atoi(argv[1])));
    if (!receiver.Connect()) {
        std::fprintf(stderr, "bench-receive-answer: cannot connect to port %s\n", argv[1]);
        return 1;
    }
    std::unique_ptr<wxEventLoopBase> loop(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
    wxEventLoopBase::SetActive(loop.get());
    std::cout << "connected" << std::endl;
    loop->Run();
    return receiver.Status();
}

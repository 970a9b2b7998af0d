// Takes one answer from a harness server as the runner does: its TCP
// transport (ClientMessage) connects, the answer is cut out of the stream,
// decoded and parsed, and handed on as the controller holds a response,
// whose "image" is read as the error state reads a screen capture. With
// --save, the image is then saved as the error state saves a capture. Then
// the answer is let go as the error state lets it go. Prints "connected",
// "received <bytes of the image>", with --save "saved <bytes of the file>",
// and "released", each once that step is done, and waits for a line on its
// input after each but the first, so that the one measuring it can look at
// it in between.
//
//   bench-receive-answer <port on 127.0.0.1> [--save <file>]
//   bench-receive-answer --make-capture <file>
//
// The second form writes a bitmap document of the size of a large capture
// (a JPEG image of noise, about 7.8 MB, just below the harness's cap of
// 8 MiB) for the answer.

#include "controller/ScreenCaptureFile.h"
#include "core/Xml2Document.h"
#include "harness/ClientMessage.h"
#include "harness/MessageData.h"
#include "platform/FreedMemory.h"
#include "platform/JpegEncoder.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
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

int MakeCapture(const char* path)
{
    JpegImage image;
    image.width = 2000;
    image.height = 1980;
    std::vector<unsigned char> noise(static_cast<size_t>(image.width) * image.height * 3);
    uint32_t state = 1;
    for (unsigned char& value : noise)
        value = static_cast<unsigned char>((state = state * 1664525u + 1013904223u) >> 24);
    wxString error;
    Xml2Document document;
    if (!platform::EncodeJpeg(noise.data(), image.width, image.height, 100, image.jpeg, error) ||
        !document.FromImage(image, false)) {
        std::fprintf(stderr, "bench-receive-answer: cannot make the capture: %s\n", error.utf8_str().data());
        return 1;
    }
    const std::string text = document.ToUtf8(false);
    std::ofstream out(path, std::ios::binary);
    return out.write(text.data(), static_cast<std::streamsize>(text.size())) ? 0 : 1;
}

class Receiver : public wxEvtHandler {
public:
    Receiver(unsigned short port, const char* savePath)
        : transport_(this, kEventId, "127.0.0.1", port, kTimeoutSeconds), savePath_(savePath)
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
            if (savePath_) {
                if (!screencapture::Save(image, savePath_)) {
                    std::fprintf(stderr, "bench-receive-answer: the capture was not saved\n");
                    wxEventLoopBase::GetActive()->Exit();
                    return;
                }
                std::ifstream saved(savePath_, std::ios::binary | std::ios::ate);
                Say("saved " + std::to_string(static_cast<long long>(saved.tellg())));
            }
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
    const char* savePath_;
    int status_ = 1;
};

}  // namespace

int main(int argc, char** argv)
{
    const bool save = argc == 4 && std::string(argv[2]) == "--save";
    const bool make = argc == 3 && std::string(argv[1]) == "--make-capture";
    if (argc != 2 && !save && !make) {
        std::fprintf(stderr, "usage: bench-receive-answer <port> [--save <file>] | --make-capture <file>\n");
        return 2;
    }
    wxApp::SetInstance(new wxAppConsole());
    wxInitializer wx(argc, argv);
    if (make)
        return MakeCapture(argv[2]);
    Receiver receiver(static_cast<unsigned short>(std::atoi(argv[1])), save ? argv[3] : nullptr);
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

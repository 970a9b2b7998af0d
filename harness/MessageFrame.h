#pragma once
// Messages on a TCP stream: each is one frame of a 4-byte little-endian count
// of the bytes that follow and the message's text form in UTF-8, with no
// terminator between frames. For text in the ASCII range this is one byte per
// character; UTF-8 keeps any other text intact.

#include "harness/MessageData.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace messageframe {

constexpr size_t kHeaderBytes = 4;
// The largest screen capture the harness sends: a JPEG of at most this many
// bytes (a larger one is refused where it is taken).
constexpr uint32_t kMaxCaptureBytes = 8u * 1024 * 1024;
// The debug log of a scenario's pass is sent as its last records, at most
// this many bytes of them.
constexpr uint32_t kMaxScenarioLogBytes = 2u * 1024 * 1024;
// The longest text a frame may carry: the largest answer a request can bring,
// the screen capture (its JPEG in base64, 4/3 of its size, in a small XML
// document), with room for the answer's other keys. Every other answer is
// far smaller; one that is not goes out as a failed answer (Fits). A peer
// that announces more is not followed: the connection is closed at the
// frame's header rather than buffering without bound.
constexpr uint32_t kMaxTextBytes = 12u * 1024 * 1024;
// A text from this long on leaves much freed memory behind once its
// message is done (see platform/FreedMemory.h).
constexpr size_t kLargeTextBytes = 1024 * 1024;
static_assert(kMaxCaptureBytes / 3 * 4 + 64 * 1024 < kMaxTextBytes, "a capture's answer fits in a frame");
static_assert(kMaxScenarioLogBytes + 64 * 1024 < kMaxTextBytes, "a scenario's answer fits in a frame");

// Whether the payload's frame stays within kMaxTextBytes.
bool Fits(const MessageData& payload);

// The frame of a payload; false (and `frame` untouched) when its text is
// longer than the limit.
bool Encode(const MessageData& payload, std::string& frame);

// Turns a frame's text bytes into the payload, parsing them where they are
// (a long value keeps their buffer). A zero byte ends the text. False, with
// the reason in `problem` and the payload untouched, for bytes that are not
// UTF-8 or a text that is not a message.
bool Decode(std::string bytes, MessageData& payload, wxString& problem);

}  // namespace messageframe

// Cuts the frames out of the bytes of one stream as they arrive, in pieces
// of any size. A frame is gathered in a buffer of exactly its announced
// length and handed on without a copy, so a long frame costs its own size.
class FrameAssembler {
public:
    // Frames may carry at most `limit` bytes of text.
    explicit FrameAssembler(uint32_t limit = messageframe::kMaxTextBytes) : limit_(limit) {}

    // Takes the next bytes of the stream. False once a frame has announced
    // more than the limit: nothing after it can be read as frames, so every
    // later call is refused too. Frames completed before stay available.
    bool Feed(const char* data, size_t size);
    // The same, but stops once `maxFrames` complete frames wait to be taken:
    // the number of bytes taken, the rest being for a later call. A refused
    // frame shows in RefusedLength.
    size_t FeedUntil(const char* data, size_t size, size_t maxFrames);
    // Moves the oldest complete frame's text into `text`; false when none.
    bool Take(std::string& text);
    size_t CompleteFrames() const { return frames_.size(); }
    // Whether some bytes of a frame have arrived but not all of them.
    bool HasPartialFrame() const { return !header_.empty() || expected_ > 0; }
    // The length the refused frame announced; 0 while the stream is sound.
    uint32_t RefusedLength() const { return refused_; }
    uint32_t Limit() const { return limit_; }

private:
    uint32_t limit_;
    // The header bytes of the next frame while fewer than four have come.
    std::string header_;
    // The text of the frame being gathered and how long it will be.
    std::string current_;
    size_t expected_ = 0;
    std::deque<std::string> frames_;
    uint32_t refused_ = 0;
};

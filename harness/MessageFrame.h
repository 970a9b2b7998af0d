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
// The longest text a frame may carry. A peer that announces more is not
// followed: the connection is closed rather than buffering without bound.
constexpr uint32_t kMaxTextBytes = 64u * 1024 * 1024;

// The frame of a payload; false (and `frame` untouched) when its text is
// longer than the limit.
bool Encode(const MessageData& payload, std::string& frame);

// Turns a frame's text bytes into the payload. A zero byte ends the text.
// False, with the reason in `problem` and the payload untouched, for bytes
// that are not UTF-8 or a text that is not a message.
bool Decode(const std::string& bytes, MessageData& payload, wxString& problem);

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

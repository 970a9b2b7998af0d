/*
 * Turns payloads into length-prefixed frames and back: Encode writes the four-byte count and then
 * the payload's text, FrameAssembler gathers incoming bytes across calls into whole frames that
 * Take hands out oldest first, and Decode checks and parses a frame's text. Between calls the
 * assembler keeps a partial header, the frame being filled with its announced length, and a
 * refusal that stops all later feeding.
 */
#include "harness/MessageFrame.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

// Little-endian: the header bytes 2C 01 00 00 read as 0x12C, that is 300.
uint32_t ReadLength(const std::string& bytes)
{
    uint32_t length = 0;
    for (size_t i = 0; i < messageframe::kHeaderBytes; ++i)
        length |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return length;
}

// Whether the bytes are UTF-8: no stray or missing continuation bytes, no
// overlong form, no surrogate, nothing above U+10FFFF.
bool IsUtf8(std::string_view bytes)
{
    // Each lead byte fixes how many continuation bytes follow and the range of the first one: E0
    // needs at least A0 (no overlong form), ED at most 9F (no surrogate), F0 at least 90 and F4 at
    // most 8F; C0, C1, F5 and above and a bare continuation byte fail as leads.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80)
            continue;
        size_t more = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (static_cast<size_t>(end - p) < more || *p < low || *p > high)
            return false;
        for (++p, --more; more > 0; --more, ++p)
            if ((*p & 0xC0) != 0x80)
                return false;
    }
    return true;
}

// The first characters of a UTF-8 text, for a log line.
wxString Beginning(const std::string& text)
{
    // Backs off to the lead byte of a character cut at byte 80, so the log line never ends inside
    // one; a text of 80 bytes or fewer is taken whole.
    size_t length = std::min<size_t>(text.size(), 80);
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return wxString::FromUTF8(text.data(), length);
}

}  // namespace

namespace messageframe {

bool Encode(const MessageData& payload, std::string& frame)
{
    const size_t length = payload.TextLength();
    // The limit is checked before frame is cleared, so a refused payload leaves it untouched.
    if (length > kMaxTextBytes)
        return false;
    // The text is written straight behind its header: a long message is
    // not held a second time on its way out.
    frame.clear();
    frame.reserve(kHeaderBytes + length);
    for (size_t i = 0; i < kHeaderBytes; ++i)
        frame.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    payload.AppendText(frame);
    return true;
}

bool Fits(const MessageData& payload)
{
    return payload.TextLength() <= kMaxTextBytes;
}

bool Decode(std::string bytes, MessageData& payload, wxString& problem)
{
    const size_t end = bytes.find('\0');
    if (end != std::string::npos)
        bytes.resize(end);
    if (!IsUtf8(bytes)) {
        problem = "a text that is not UTF-8";
        return false;
    }
    // An empty text is refused here without calling Parse.
    if (bytes.empty() || !payload.Parse(std::move(bytes))) {
        // Parse refuses before it takes the bytes.
        problem = wxString::Format("a text that is not a message: \"%s\"", Beginning(bytes));
        return false;
    }
    return true;
}

}  // namespace messageframe


bool FrameAssembler::Feed(const char* data, size_t size)
{
    // SIZE_MAX lifts the frame cap, so all bytes are taken unless a frame is refused.
    FeedUntil(data, size, SIZE_MAX);
    return refused_ == 0;
}

size_t FrameAssembler::FeedUntil(const char* data, size_t size, size_t maxFrames)
{
    // Once refused, no later byte is taken.
    if (refused_ != 0)
        return 0;
    const size_t offered = size;
    while (size > 0 && frames_.size() < maxFrames) {
        if (expected_ == 0) {
            const size_t wanted = messageframe::kHeaderBytes - header_.size();
            const size_t taken = std::min(wanted, size);
            header_.append(data, taken);
            data += taken;
            size -= taken;
            if (header_.size() < messageframe::kHeaderBytes)
                break;
            const uint32_t length = ReadLength(header_);
            header_.clear();
            // The refused frame's header counts as taken; its text bytes are left to the caller.
            if (length > limit_) {
                refused_ = length;
                return offered - size;
            }
            // A zero-length frame completes at once as an empty text.
            if (length == 0) {
                frames_.emplace_back();
                continue;
            }
            expected_ = length;
            current_.clear();
            current_.reserve(length);
            continue;
        }
        const size_t taken = std::min(expected_ - current_.size(), size);
        current_.append(data, taken);
        data += taken;
        size -= taken;
        if (current_.size() == expected_) {
            frames_.push_back(std::move(current_));
            // Reassigned because a moved-from string holds no guaranteed state.
            current_ = std::string();
            expected_ = 0;
        }
    }
    return offered - size;
}

bool FrameAssembler::Take(std::string& text)
{
    if (frames_.empty())
        return false;
    text = std::move(frames_.front());
    frames_.pop_front();
    return true;
}

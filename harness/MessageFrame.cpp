#include "harness/MessageFrame.h"

#include <algorithm>
#include <cstdint>

namespace {

uint32_t ReadLength(const std::string& bytes)
{
    uint32_t length = 0;
    for (size_t i = 0; i < messageframe::kHeaderBytes; ++i)
        length |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return length;
}

}  // namespace

namespace messageframe {

bool Encode(const MessageData& payload, std::string& frame)
{
    wxString text;
    payload.ToString(text);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (utf8.length() > kMaxTextBytes)
        return false;
    const uint32_t length = static_cast<uint32_t>(utf8.length());
    frame.clear();
    frame.reserve(kHeaderBytes + length);
    for (size_t i = 0; i < kHeaderBytes; ++i)
        frame.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    frame.append(utf8.data(), length);
    return true;
}

bool Fits(const MessageData& payload)
{
    wxString text;
    payload.ToString(text);
    return text.utf8_str().length() <= kMaxTextBytes;
}

bool Decode(const std::string& bytes, MessageData& payload, wxString& problem)
{
    const size_t end = bytes.find('\0');
    const size_t length = end == std::string::npos ? bytes.size() : end;
    const wxString text = wxString::FromUTF8(bytes.data(), length);
    if (text.empty() && length > 0) {
        problem = "a text that is not UTF-8";
        return false;
    }
    if (!payload.Parse(text)) {
        problem = wxString::Format("a text that is not a message: \"%s\"", text.Left(80));
        return false;
    }
    return true;
}

}  // namespace messageframe

bool FrameAssembler::Feed(const char* data, size_t size)
{
    FeedUntil(data, size, SIZE_MAX);
    return refused_ == 0;
}

size_t FrameAssembler::FeedUntil(const char* data, size_t size, size_t maxFrames)
{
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
            if (length > limit_) {
                refused_ = length;
                return offered - size;
            }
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

#include "browser/ReplyReader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Headers or a line longer than this are not what a web server sends, even
// with the cookies and policies that it and the proxies before it add.
constexpr size_t kMaxHeaders = 64 * 1024;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The value of the header `name` (lower case, with its colon) in the lowered
// header block, without surrounding blanks; empty when it is missing.
std::string HeaderValue(const std::string& headers, const std::string& name)
{
    const size_t at = headers.find("\n" + name);
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + 1 + name.size();
    const size_t end = headers.find_first_of("\r\n", from);
    const std::string value = headers.substr(from, end == std::string::npos ? std::string::npos : end - from);
    const size_t first = value.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

// The bytes so far may begin a status line ("HTTP/1.1 200 OK").
bool MayBeHttp(const std::string& start)
{
    static const char kStart[] = "http/";
    for (size_t i = 0; i < start.size() && i < sizeof kStart - 1; ++i) {
        if (std::tolower(static_cast<unsigned char>(start[i])) != kStart[i])
            return false;
    }
    return true;
}

bool AllDigits(const std::string& text)
{
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Where the empty line that ends the headers ends in `text`, looking at the
// line ends from `from` on; npos while it has not come.
size_t HeadersEnd(const std::string& text, size_t from)
{
    for (size_t at = text.find('\n', from); at != std::string::npos; at = text.find('\n', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] == '\n')
            return at + 2;
        if (at + 2 < text.size() && text[at + 1] == '\r' && text[at + 2] == '\n')
            return at + 3;
    }
    return std::string::npos;
}

}  // namespace

bool ReplyReader::Take(const char* data, size_t size)
{
    while (size > 0 && stage_ != Stage::kWhole && stage_ != Stage::kUnreadable) {
        switch (stage_) {
        case Stage::kHeaders: {
            // The headers end with an empty line; they are kept whole to be read.
            const size_t before = line_.size();
            const size_t taken = std::min(size, kMaxHeaders + 4 - before);
            line_.append(data, taken);
            if (!MayBeHttp(line_)) {
                // Not HTTP: every byte is body, and only the closing ends it.
                KeepBody(line_.data(), before);
                line_.clear();
                stage_ = Stage::kUntilClosed;
                break;
            }
            // A line ends with LF, with or without a CR before it.
            const size_t end = HeadersEnd(line_, before >= 2 ? before - 2 : 0);
            if (end == std::string::npos) {
                if (line_.size() > kMaxHeaders)
                    stage_ = Stage::kUnreadable;
                return false;
            }
            const size_t used = end - before;
            data += used;
            size -= used;
            line_.resize(end);
            ReadHeaders();
            break;
        }
        case Stage::kBody:
        case Stage::kChunkData: {
            const size_t used = static_cast<size_t>(std::min<unsigned long long>(left_, size));
            KeepBody(data, used);
            data += used;
            size -= used;
            left_ -= used;
            if (left_ == 0)
                stage_ = stage_ == Stage::kBody ? Stage::kWhole : Stage::kChunkEnd;
            break;
        }
        case Stage::kChunkSize:
            if (TakeLine(data, size))
                ReadChunkSize();
            break;
        case Stage::kChunkEnd:
            if (TakeLine(data, size))
                stage_ = line_.empty() ? Stage::kChunkSize : Stage::kUnreadable;
            break;
        case Stage::kTrailer:
            if (TakeLine(data, size) && line_.empty())
                stage_ = Stage::kWhole;
            break;
        case Stage::kUntilClosed:
            KeepBody(data, size);
            size = 0;
            break;
        case Stage::kUnreadable:
        case Stage::kWhole:
            break;
        }
    }
    return Whole();
}

void ReplyReader::KeepBody(const char* data, size_t size)
{
    std::string& body = reply_.body;
    if (body.size() < maxBody_)
        body.append(data, std::min(size, maxBody_ - body.size()));
}

bool ReplyReader::TakeLine(const char*& data, size_t& size)
{
    if (lineTaken_) {
        line_.clear();
        lineTaken_ = false;
    }
    const char* end = static_cast<const char*>(std::memchr(data, '\n', size));
    const size_t used = end ? static_cast<size_t>(end - data) + 1 : size;
    line_.append(data, used);
    data += used;
    size -= used;
    if (line_.size() > kMaxHeaders) {
        stage_ = Stage::kUnreadable;
        return false;
    }
    if (!end)
        return false;
    line_.pop_back();
    if (!line_.empty() && line_.back() == '\r')
        line_.pop_back();
    lineTaken_ = true;
    return true;
}

void ReplyReader::ReadHeaders()
{
    ReadStatusLine();
    const std::string headers = Lower(line_);
    line_.clear();
    if (reply_.status / 100 == 1) {
        // An interim answer; the reply's own headers follow.
        stage_ = Stage::kHeaders;
        return;
    }
    if (reply_.status == 204 || reply_.status == 304) {
        stage_ = Stage::kWhole;
        return;
    }
    // The chunks end the body even where a length is declared as well.
    if (HeaderValue(headers, "transfer-encoding:").find("chunked") != std::string::npos) {
        stage_ = Stage::kChunkSize;
        return;
    }
    const std::string length = HeaderValue(headers, "content-length:");
    if (!AllDigits(length)) {
        // No length, or one that says nothing: the body runs to the closing.
        stage_ = Stage::kUntilClosed;
        return;
    }
    left_ = std::strtoull(length.c_str(), nullptr, 10);
    stage_ = left_ > 0 ? Stage::kBody : Stage::kWhole;
}

void ReplyReader::ReadStatusLine()
{
    // "HTTP/1.1 404 Not Found": the version, the code and a reason, which
    // may be empty or missing with the blank before it.
    std::string line = line_.substr(0, line_.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    reply_.status = 0;
    reply_.reason.clear();
    const size_t code = line.find(' ');
    if (code == std::string::npos || !AllDigits(line.substr(code + 1, 3)) || line.size() < code + 4 ||
        (line.size() > code + 4 && line[code + 4] != ' '))
        return;
    reply_.status = std::atoi(line.c_str() + code + 1);
    const size_t reason = line.find_first_not_of(" \t", code + 4);
    if (reason != std::string::npos)
        reply_.reason = line.substr(reason, line.find_last_not_of(" \t") - reason + 1);
}

void ReplyReader::ReadChunkSize()
{
    // The size in hex digits, perhaps followed by extensions after ";".
    std::string digits = line_.substr(0, line_.find(';'));
    digits.erase(digits.find_last_not_of(" \t") + 1);
    if (digits.empty() || digits.size() > 15 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) {
        stage_ = Stage::kUnreadable;
        return;
    }
    left_ = std::strtoull(digits.c_str(), nullptr, 16);
    stage_ = left_ > 0 ? Stage::kChunkData : Stage::kTrailer;
}

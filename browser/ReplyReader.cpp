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

// A status line up to its reason ("HTTP/1.1 404"), a "0" for each digit;
// the code stands at kCodeAt.
constexpr char kStatusForm[] = "http/0.0 000";
constexpr size_t kStatusLength = sizeof kStatusForm - 1;
constexpr size_t kCodeAt = 9;

// The byte-order mark of UTF-8.
constexpr char kMark[] = "\xef\xbb\xbf";
constexpr size_t kMarkLength = sizeof kMark - 1;

// The byte `c` may stand at `at` of a status line.
bool FitsStatusForm(size_t at, unsigned char c)
{
    return kStatusForm[at] == '0' ? std::isdigit(c) != 0 : std::tolower(c) == kStatusForm[at];
}

// "HTTP/1.1 404 Not Found": the version's two digits, a blank, the code's
// three digits, then a blank and a reason (which may be empty) or nothing.
// Servers, scripts and proxies that send anything else are not to be
// guessed at. `line` is without its line end.
bool IsStatusLine(const std::string& line)
{
    if (line.size() < kStatusLength || (line.size() > kStatusLength && line[kStatusLength] != ' '))
        return false;
    for (size_t i = 0; i < kStatusLength; ++i) {
        if (!FitsStatusForm(i, static_cast<unsigned char>(line[i])))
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
    started_ = started_ || size > 0;
    while (size > 0 && stage_ != Stage::kWhole && stage_ != Stage::kUnreadable && stage_ != Stage::kBadStatusLine) {
        switch (stage_) {
        case Stage::kOpening: {
            const size_t used = PassOpening(data, size);
            data += used;
            size -= used;
            if (size == 0)
                break;
            // A mark begun and not completed is no mark, and no HTTP.
            if (markBytes_ % kMarkLength != 0)
                TakeAsPlainBody(0);
            else
                stage_ = Stage::kHeaders;
            break;
        }
        case Stage::kHeaders: {
            // The headers end with an empty line; they are kept whole to be read.
            const size_t before = line_.size();
            const size_t taken = std::min(size, kMaxHeaders + 4 - before);
            line_.append(data, taken);
            if (!MayBeHttp(line_)) {
                // Not HTTP: every byte is body, and only the closing ends it.
                TakeAsPlainBody(before);
                break;
            }
            // A line ends with LF, with or without a CR before it. The
            // status line is read as soon as it is whole: one that does not
            // read ends the reply, even where the server says no more.
            const size_t firstEnd = line_.find('\n');
            if (firstEnd != std::string::npos && firstEnd >= before) {
                ReadStatusLine(firstEnd);
                if (stage_ == Stage::kBadStatusLine)
                    break;
            }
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
            if (plain_)
                ScanPlainBody(data, size);
            KeepBody(data, size);
            size = 0;
            break;
        case Stage::kUnreadable:
        case Stage::kBadStatusLine:
        case Stage::kWhole:
            break;
        }
    }
    return stage_ == Stage::kWhole || stage_ == Stage::kBadStatusLine;
}

void ReplyReader::TakeClosing()
{
    switch (stage_) {
    case Stage::kOpening:
        // After an interim answer the reply's own status line is missing;
        // else only blanks and line ends came: a plain body, whose missing
        // markers tell.
        if (reply_.status != 0)
            reply_.fault = HttpReply::Fault::kCutShort;
        else
            TakeAsPlainBody(0);
        break;
    case Stage::kHeaders:
        // Nothing at all is no reply, and no fault of one.
        if (started_)
            reply_.fault = HttpReply::Fault::kCutShort;
        break;
    case Stage::kBody:
    case Stage::kChunkSize:
    case Stage::kChunkData:
    case Stage::kChunkEnd:
    case Stage::kTrailer:
        reply_.fault = HttpReply::Fault::kCutShort;
        break;
    case Stage::kUnreadable:
        reply_.fault = HttpReply::Fault::kMalformed;
        break;
    case Stage::kUntilClosed:
        if (holdsStatusLine_) {
            // Its markers may be those of the error page behind that line.
            const std::string& body = reply_.body;
            const size_t from = std::min(quoteFrom_, body.size());
            std::string line = body.substr(from, body.find('\n', from) - from);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            reply_.fault = HttpReply::Fault::kStatusLine;
            reply_.statusLine = line;
            reply_.body.clear();
        }
        break;
    case Stage::kBadStatusLine:
    case Stage::kWhole:
        break;
    }
}

size_t ReplyReader::PassOpening(const char* data, size_t size)
{
    size_t used = 0;
    for (; used < size; ++used) {
        const char c = data[used];
        // The mark counts only at the reply's start, and only whole.
        const bool mark = passed_ == markBytes_ && markBytes_ < kMarkLength && c == kMark[markBytes_];
        const bool inMark = markBytes_ % kMarkLength != 0;
        if (!mark && (inMark || (c != ' ' && c != '\t' && c != '\r' && c != '\n')))
            break;
        markBytes_ += mark ? 1 : 0;
        ++passed_;
        if (opening_.size() < maxBody_)
            opening_ += c;
    }
    return used;
}

void ReplyReader::TakeAsPlainBody(size_t size)
{
    // A reply after an interim answer began as HTTP; its status tells.
    plain_ = reply_.status == 0;
    const size_t lineEnd = opening_.rfind('\n');
    quoteFrom_ = lineEnd != std::string::npos ? lineEnd + 1 : markBytes_ == kMarkLength ? kMarkLength : 0;
    KeepBody(opening_.data(), opening_.size());
    opening_.clear();
    // What was passed over holds no text: each line scanned is still at its start.
    if (plain_)
        ScanPlainBody(line_.data(), size);
    KeepBody(line_.data(), size);
    line_.clear();
    stage_ = Stage::kUntilClosed;
}

void ReplyReader::ScanPlainBody(const char* data, size_t size)
{
    for (size_t i = 0; i < size && !holdsStatusLine_; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == '\n') {
            inLead_ = true;
            formAt_ = 0;
            continue;
        }
        // Blanks, control characters and bytes of no ASCII text (a mark) may
        // stand before the status line.
        if (inLead_ && (c <= ' ' || c >= 0x7f))
            continue;
        inLead_ = false;
        if (formAt_ < 0)
            continue;
        if (!FitsStatusForm(static_cast<size_t>(formAt_), c))
            formAt_ = -1;
        else if (static_cast<size_t>(++formAt_) == kStatusLength)
            holdsStatusLine_ = true;
    }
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

void ReplyReader::ReadStatusLine(size_t end)
{
    std::string line = line_.substr(0, end);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    reply_.status = 0;
    reply_.reason.clear();
    if (!IsStatusLine(line)) {
        reply_.fault = HttpReply::Fault::kStatusLine;
        reply_.statusLine = line;
        stage_ = Stage::kBadStatusLine;
        return;
    }
    reply_.status = std::atoi(line.c_str() + kCodeAt);
    const size_t reason = line.find_first_not_of(" \t", kStatusLength);
    if (reason != std::string::npos)
        reply_.reason = line.substr(reason, line.find_last_not_of(" \t") - reason + 1);
}

void ReplyReader::ReadHeaders()
{
    const std::string headers = Lower(line_);
    line_.clear();
    opening_.clear();
    if (reply_.status / 100 == 1) {
        // An interim answer, whatever its code; the reply's own status line follows.
        stage_ = Stage::kOpening;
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

/*
 * Builds the two HTTP POST requests of an upload and reads the server's reply bodies. The token
 * and the status message are found by plain text search, not by parsing.
 */
#include "browser/UploadRequest.h"

namespace upload {

namespace {

// Content-Length is the body's byte count, and the empty line after it ends the headers.
std::string Post(const std::string& host, const std::string& contentType, const std::string& body)
{
    std::string request = std::string("POST ") + kPath + " HTTP/1.1\r\n";
    request += "Content-Type: " + contentType + "\r\n";
    request += "Host: " + host + "\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n";
    request += body;
    return request;
}

}  // namespace

std::string UrlEncode(const std::string& bytes)
{
    static const char kHex[] = "0123456789abcdef";
    std::string encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Every byte except these four is percent-encoded, letters and digits included: "A"
        // becomes "%41" and byte 0xff becomes "%ff". The reserve fits that worst case of three
        // characters per byte.
        if (c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += c;
            continue;
        }
        const auto value = static_cast<unsigned char>(c);
        encoded += '%';
        encoded += kHex[value >> 4];
        encoded += kHex[value & 0x0f];
    }
    return encoded;
}

std::string AnnounceRequest(const std::string& host, const std::string& accessKey, size_t fileSize)
{
    return Post(host, "application/x-www-form-urlencoded",
                "api_key=" + accessKey + "&filesize=" + std::to_string(fileSize));
}

std::string FileRequest(const std::string& host, const std::string& token, const std::string& file)
{
    // The results server has always been sent this content type with a blank after it.
    return Post(host, "application/x-www-form-urlencoded ", "token=" + token + "&file=" + UrlEncode(file));
}

std::string Between(const std::string& text, const std::string& open, const std::string& close)
{
    const size_t start = text.find(open);
    if (start == std::string::npos)
        return std::string();
    const size_t from = start + open.size();
    // The close marker is sought only after the first open marker: "<token>ab</token>" gives "ab",
    // and an open marker without a close gives empty.
    const size_t end = text.find(close, from);
    if (end == std::string::npos)
        return std::string();
    return text.substr(from, end - from);
}

Reply ParseReply(const std::string& body)
{
    const std::string text = body.substr(0, kMaxReplyBody);
    Reply parsed;
    // ok only means that the text status="ok" appears somewhere in the first kMaxReplyBody bytes.
    parsed.ok = text.find("status=\"ok\"") != std::string::npos;
    parsed.token = Between(text, "<token>", "</token>");
    parsed.statusMsg = Between(text, "<statusmsg>", "</statusmsg>");
    return parsed;
}

wxString MessageText(const std::string& bytes)
{
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // Bytes that are not valid UTF-8 give an empty conversion; they are then read as Latin-1,
    // which maps every byte to a character.
    if (!text.empty() || bytes.empty())
        return text;
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

wxString LineText(const std::string& bytes)
{
    wxString shown;
    size_t kept = 0;  // the length of `shown` after the last piece that leaves room for the mark
    for (const wxUniChar c : MessageText(bytes)) {
        const wxUniChar::value_type value = c.GetValue();
        if (value == '\t')
            shown += "\\t";
        else if (value < 32 || (value >= 127 && value < 160))
            shown += wxString::Format("\\x%02x", static_cast<unsigned>(value));
        else
            shown += c;
        if (shown.length() > kLineChars)
            return shown.Left(kept) + wxString::FromUTF8("\xe2\x80\xa6");
        // An escape is never cut in two.
        if (shown.length() < kLineChars)
            kept = shown.length();
    }
    return shown;
}

}  // namespace upload

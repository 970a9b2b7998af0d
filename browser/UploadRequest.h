#pragma once
// The two requests of a results upload and the reading of the server's
// replies. The requests are HTTP/1.1 POSTs of URL-encoded forms written byte
// for byte as the results server expects them; the bodies of the replies
// are searched for three markers and not otherwise parsed.

#include <wx/string.h>

#include <string>

namespace upload {

constexpr const char* kPath = "/results/upload/upload.php";
// Of a reply's body only this many first bytes count; the rest is read and
// dropped.
constexpr size_t kMaxReplyBody = 1000;

// Every byte except "-", "_", ".", "~" as "%" and two lower-case hex digits.
std::string UrlEncode(const std::string& bytes);

// The first request: announces a file of `fileSize` bytes with the access key.
std::string AnnounceRequest(const std::string& host, const std::string& accessKey, size_t fileSize);
// The second request: the token of the first reply and the file itself.
std::string FileRequest(const std::string& host, const std::string& token, const std::string& file);

// The text between the first `open` and the first `close` after it; empty
// when either marker is missing.
std::string Between(const std::string& text, const std::string& open, const std::string& close);

// What a reply says.
struct Reply {
    bool ok = false;        // it carries status="ok"
    std::string token;      // the text of the first <token> element
    std::string statusMsg;  // the text of the first <statusmsg> element
};
// Reads the body of a reply, of which only the first kMaxReplyBody bytes
// count.
Reply ParseReply(const std::string& body);

// The server's 8-bit message as text (UTF-8, or Latin-1 when it is not).
wxString MessageText(const std::string& bytes);

// Of a line of the server quoted in a message box, no more than this many
// characters are shown: about what the box shows on one line.
constexpr size_t kLineChars = 60;
// A line of the server as MessageText reads it, for a message box: its
// control characters written as C escapes ("\t", "\x1b"), so that what
// sets it apart shows; past kLineChars characters it is cut and ends
// with "…".
wxString LineText(const std::string& bytes);

}  // namespace upload

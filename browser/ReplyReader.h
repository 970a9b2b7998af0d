#pragma once
// A reply of the results server read from its bytes as they arrive: where it
// ends, and its body. The browser's requests ask for no particular way of
// ending, so a server may keep the connection open after its reply: the
// reply is whole after the body of the length its headers declare, or after
// the last chunk of a chunked body. A reply that declares neither ends when
// the server closes the connection.
//
// The server's markers are looked for in the body alone: web servers and
// the proxies before them add headers of their own (cookies, security
// policies) of any length, and send a body in chunks of any size, so neither
// headers nor chunk sizes may stand between the markers and the bound on
// what is kept. A reply that is not HTTP at all is body from its first byte;
// one that begins as HTTP is read as HTTP to its end, or tells why it is not
// (HttpReply::Fault), so that a broken one is never taken for a plain body.
// Empty lines, blanks and a byte-order mark that scripts and misconfigured
// servers put before the status line are passed over. A reply that begins
// with anything else and still holds a status line (one that starts a line,
// after blanks or other bytes that are no text) is no plain body either: its
// markers could be those of an error page.
//
// Its lines end with CR LF or with a bare LF, which scripts and small
// servers send. A reply that declares both chunks and a length is read by
// its chunks: the length beside them may be one a proxy left, and reading by
// it would cut the body short or wait for bytes that never come.

#include <cstddef>
#include <string>

// What a reply said.
struct HttpReply {
    // Why a reply that begins with "HTTP/" is not one.
    enum class Fault {
        kNone,
        kStatusLine,  // its first line is not "HTTP/d.d ddd", then a blank and a reason or nothing,
                      // or it does not begin as HTTP and holds such a line further on
        kCutShort,    // closed before the end its headers declare
        kMalformed,   // its chunks or its headers do not read
    };

    // The code of its final status line; 0 when it had none (not HTTP, or
    // one of the faults).
    int status = 0;
    std::string reason;  // the reason phrase after the code, as sent
    std::string body;    // decoded from its chunks, cut at the bound
    Fault fault = Fault::kNone;
    std::string statusLine;  // with kStatusLine: the line it begins with, as sent
};

class ReplyReader {
public:
    // Of the body, the first `maxBody` bytes are kept; the rest is read and
    // dropped.
    explicit ReplyReader(size_t maxBody) : maxBody_(maxBody) {}

    // Takes the next bytes of the reply; true once nothing more of it is to
    // be read: it is whole, or its status line shows that it is not HTTP
    // that reads.
    bool Take(const char* data, size_t size);
    // The server closed the connection: a reply that had not come to its
    // end is cut short, or malformed.
    void TakeClosing();
    // The status and the body received so far.
    const HttpReply& Reply() const { return reply_; }
    const std::string& Body() const { return reply_.body; }

private:
    enum class Stage {
        kOpening,       // what may stand before a status line
        kHeaders,       // up to the empty line after the headers
        kBody,          // `left_` more bytes of a declared length
        kChunkSize,     // the line with the next chunk's size
        kChunkData,     // `left_` more bytes of a chunk
        kChunkEnd,      // the line end after a chunk
        kTrailer,       // lines up to the empty one after the last chunk
        kUntilClosed,   // nothing says where it ends: body up to the closing
        kUnreadable,    // malformed: ends with the closing, nothing more is body
        kBadStatusLine, // no status line: nothing more is read
        kWhole,
    };

    // Passes over the empty lines, blanks and byte-order mark before a
    // status line, keeping them in `opening_`; how many bytes it passed.
    size_t PassOpening(const char* data, size_t size);
    // The reply did not begin with a status line: what came of it so far,
    // `opening_` and then `size` bytes of `line_`, is body.
    void TakeAsPlainBody(size_t size);
    // Looks for a status line at the start of each line of a reply that did
    // not begin with one.
    void ScanPlainBody(const char* data, size_t size);
    // Collects bytes into `line_` up to a line end; true when a line is
    // complete (without its line end). A line too long for any reply
    // leaves the end to the server's closing.
    bool TakeLine(const char*& data, size_t& size);
    // The first line of the headers is complete in `line_`, up to `end`:
    // its status, or the fault that it is no status line.
    void ReadStatusLine(size_t end);
    // The headers are complete in `line_`: where does the body end?
    void ReadHeaders();
    void ReadChunkSize();
    void KeepBody(const char* data, size_t size);

    size_t maxBody_;
    Stage stage_ = Stage::kOpening;
    std::string line_;
    bool lineTaken_ = false;  // `line_` holds a whole line, already read
    bool started_ = false;    // a byte of the reply has come
    unsigned long long left_ = 0;
    HttpReply reply_;

    // Before the first status line.
    std::string opening_;    // the bytes passed over, up to `maxBody_`
    size_t passed_ = 0;      // how many
    size_t markBytes_ = 0;   // of them, the bytes of a byte-order mark at the reply's start
    // A reply that did not begin with a status line.
    bool plain_ = false;
    size_t quoteFrom_ = 0;   // where, in the body, the line of its first byte not passed over begins
    bool holdsStatusLine_ = false;
    bool inLead_ = true;     // no text yet on the line being scanned
    int formAt_ = 0;         // how much of a status line the text of that line matched; -1: none
};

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
// what is kept. A reply that is not HTTP at all is body from its first byte.
//
// Its lines end with CR LF or with a bare LF, which scripts and small
// servers send. A reply that declares both chunks and a length is read by
// its chunks: the length beside them may be one a proxy left, and reading by
// it would cut the body short or wait for bytes that never come.

#include <cstddef>
#include <string>

// What a reply said.
struct HttpReply {
    // The code of its final status line; 0 when it had none that reads (not
    // HTTP, or not a code of three digits).
    int status = 0;
    std::string reason;  // the reason phrase after the code, as sent
    std::string body;    // decoded from its chunks, cut at the bound
};

class ReplyReader {
public:
    // Of the body, the first `maxBody` bytes are kept; the rest is read and
    // dropped.
    explicit ReplyReader(size_t maxBody) : maxBody_(maxBody) {}

    // Takes the next bytes of the reply; true once it is whole.
    bool Take(const char* data, size_t size);
    bool Whole() const { return stage_ == Stage::kWhole; }
    // The status and the body received so far.
    const HttpReply& Reply() const { return reply_; }
    const std::string& Body() const { return reply_.body; }

private:
    enum class Stage {
        kHeaders,       // up to the empty line after the headers
        kBody,          // `left_` more bytes of a declared length
        kChunkSize,     // the line with the next chunk's size
        kChunkData,     // `left_` more bytes of a chunk
        kChunkEnd,      // the line end after a chunk
        kTrailer,       // lines up to the empty one after the last chunk
        kUntilClosed,   // nothing says where it ends: body up to the closing
        kUnreadable,    // malformed: ends with the closing, nothing more is body
        kWhole,
    };

    // Collects bytes into `line_` up to a line end; true when a line is
    // complete (without its line end). A line too long for any reply
    // leaves the end to the server's closing.
    bool TakeLine(const char*& data, size_t& size);
    // The headers are complete in `line_`: what is the status, and where
    // does the body end?
    void ReadHeaders();
    void ReadStatusLine();
    void ReadChunkSize();
    void KeepBody(const char* data, size_t size);

    size_t maxBody_;
    Stage stage_ = Stage::kHeaders;
    std::string line_;
    bool lineTaken_ = false;  // `line_` holds a whole line, already read
    unsigned long long left_ = 0;
    HttpReply reply_;
};

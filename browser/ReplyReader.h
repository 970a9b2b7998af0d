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

#include <cstddef>
#include <string>

class ReplyReader {
public:
    // Of the body, the first `maxBody` bytes are kept; the rest is read and
    // dropped.
    explicit ReplyReader(size_t maxBody) : maxBody_(maxBody) {}

    // Takes the next bytes of the reply; true once it is whole.
    bool Take(const char* data, size_t size);
    bool Whole() const { return stage_ == Stage::kWhole; }
    // The body received so far, decoded from its chunks, cut at `maxBody`.
    const std::string& Body() const { return body_; }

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
    // The headers are complete in `line_`: where does the body end?
    void ReadHeaders();
    void ReadChunkSize();
    void KeepBody(const char* data, size_t size);

    size_t maxBody_;
    Stage stage_ = Stage::kHeaders;
    std::string line_;
    bool lineTaken_ = false;  // `line_` holds a whole line, already read
    unsigned long long left_ = 0;
    std::string body_;
};

#pragma once
// Where a reply of the results server ends, told from its bytes as they
// arrive. The browser's requests ask for no particular way of ending, so a
// server may keep the connection open after its reply: the reply is whole
// after the body of the length its headers declare, or after the last chunk
// of a chunked body. A reply that declares neither (or is not HTTP at all)
// ends when the server closes the connection.

#include <cstddef>
#include <string>

class ReplyEnd {
public:
    // Takes the next bytes of the reply; true once it is whole.
    bool Take(const char* data, size_t size);
    bool Whole() const { return stage_ == Stage::kWhole; }

private:
    enum class Stage {
        kHeaders,       // up to the empty line after the headers
        kBody,          // `left_` more bytes of a declared length
        kChunkSize,     // the line with the next chunk's size
        kChunkData,     // `left_` more bytes of a chunk
        kChunkEnd,      // the line end after a chunk
        kTrailer,       // lines up to the empty one after the last chunk
        kUntilClosed,   // nothing says where it ends
        kWhole,
    };

    // Collects bytes into `line_` up to a line end; true when a line is
    // complete (without its line end). A line too long for any reply
    // leaves the end to the server's closing.
    bool TakeLine(const char*& data, size_t& size);
    // The headers are complete in `line_`: where does the body end?
    void ReadHeaders();
    void ReadChunkSize();

    Stage stage_ = Stage::kHeaders;
    std::string line_;
    bool lineTaken_ = false;  // `line_` holds a whole line, already read
    unsigned long long left_ = 0;
};

#pragma once
// The error handling that the JPEG encoder and decoder share. The library's
// own handler ends the process; this one jumps back to the caller with the
// library's message, and counts warnings (such as data cut short) instead of
// printing them.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform {

struct JpegErrors {
    jpeg_error_mgr library;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];

    // Installs the handlers on a compression or decompression object.
    void Install(j_common_ptr info);
};

}  // namespace platform

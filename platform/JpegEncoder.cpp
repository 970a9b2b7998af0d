#include "platform/JpegEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace platform {

namespace {

// The library's own error handler ends the process; this one returns to the
// encoder with the library's message instead.
struct ErrorManager {
    jpeg_error_mgr library;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ReturnOnError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->back, 1);
}

// Everything the encoder owns, released however the encoding ends. Kept out
// of the function that calls setjmp, so that no object with a destructor
// lives across the jump.
struct Compression {
    jpeg_compress_struct info{};
    ErrorManager errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    ~Compression()
    {
        jpeg_destroy_compress(&info);
        std::free(buffer);
    }
};

bool Compress(Compression& c, const unsigned char* rgb, int width, int height, int quality)
{
    c.info.err = jpeg_std_error(&c.errors.library);
    c.errors.library.error_exit = ReturnOnError;
    if (setjmp(c.errors.back))
        return false;
    jpeg_create_compress(&c.info);
    jpeg_mem_dest(&c.info, &c.buffer, &c.size);
    c.info.image_width = static_cast<JDIMENSION>(width);
    c.info.image_height = static_cast<JDIMENSION>(height);
    c.info.input_components = 3;
    c.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, quality, TRUE);
    jpeg_start_compress(&c.info, TRUE);
    const size_t stride = static_cast<size_t>(width) * 3;
    while (c.info.next_scanline < c.info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(rgb + c.info.next_scanline * stride);
        jpeg_write_scanlines(&c.info, &row, 1);
    }
    jpeg_finish_compress(&c.info);
    return true;
}

}  // namespace

bool EncodeJpeg(const unsigned char* rgb, int width, int height, int quality, std::vector<unsigned char>& jpeg,
                wxString& error)
{
    if (width <= 0 || height <= 0) {
        error = wxString::Format("cannot encode an image of %dx%d pixels", width, height);
        return false;
    }
    Compression c;
    if (!Compress(c, rgb, width, height, quality)) {
        error = wxString::FromUTF8(c.errors.message);
        return false;
    }
    jpeg.assign(c.buffer, c.buffer + c.size);
    return true;
}

}  // namespace platform

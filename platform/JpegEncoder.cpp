/*
 * Encodes RGB rows to an in-memory JPEG with libjpeg. As in the decoder, Compress only holds the
 * setjmp, while Compression owns the library object and the output buffer. Both are therefore
 * released whether encoding finishes or jumps back with an error. On success the buffer's bytes
 * are copied into the caller's vector.
 */
#include "platform/JpegEncoder.h"

#include "platform/JpegErrors.h"

#include <cstdlib>

namespace platform {

namespace {

// Everything the encoder owns, released however the encoding ends. Kept out
// of the function that calls setjmp, so that no object with a destructor
// lives across the jump.
struct Compression {
    jpeg_compress_struct info{};
    JpegErrors errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    ~Compression()
    {
        jpeg_destroy_compress(&info);
        // jpeg_mem_dest allocates the output with malloc, hence free; if encoding stops before
        // that, the buffer is still null.
        std::free(buffer);
    }
};

bool Compress(Compression& c, const unsigned char* rgb, int width, int height, int quality)
{
    c.errors.Install(reinterpret_cast<j_common_ptr>(&c.info));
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
        // Rows are width*3 bytes apart: for width 4, row 2 starts at byte 24.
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
    // Refused here so the library never sees a zero or negative size.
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

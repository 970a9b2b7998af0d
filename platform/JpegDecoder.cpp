/*
 * Checks a JPEG held in memory by running the whole decompression through libjpeg with the shared
 * error handler, then reports the size from the header. Decompress holds the setjmp and has no
 * locals with destructors. Everything that must be freed lives in Decompression, which the caller
 * owns, so a jump back still ends in its destructor.
 */
#include "platform/JpegDecoder.h"

#include "platform/JpegErrors.h"

#include <vector>

namespace platform {

namespace {

// Everything the decoder owns, released however the decoding ends (see the
// encoder: nothing with a destructor may live across the jump).
struct Decompression {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    std::vector<JSAMPLE> row;

    ~Decompression() { jpeg_destroy_decompress(&info); }
};

bool Decompress(Decompression& d, const unsigned char* data, size_t size)
{
    d.errors.Install(reinterpret_cast<j_common_ptr>(&d.info));
    if (setjmp(d.errors.back))
        return false;
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d.info, TRUE);
    jpeg_start_decompress(&d.info);
    // One reused row: lines are read only so that all of the data gets decoded, and their pixels
    // are dropped.
    d.row.resize(static_cast<size_t>(d.info.output_width) * d.info.output_components);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = d.row.data();
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

}  // namespace

bool DecodeJpeg(const unsigned char* data, size_t size, int& width, int& height, wxString& error)
{
    if (size == 0) {
        error = "no image data";
        return false;
    }
    Decompression d;
    // A warning, such as data cut short, fails too, with the first warning's message.
    if (!Decompress(d, data, size) || d.errors.library.num_warnings > 0) {
        error = wxString::FromUTF8(d.errors.message);
        return false;
    }
    width = static_cast<int>(d.info.image_width);
    height = static_cast<int>(d.info.image_height);
    return true;
}

}  // namespace platform

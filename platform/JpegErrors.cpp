/*
 * Replaces libjpeg's fatal exit with a longjmp back to the setjmp in Compress or Decompress,
 * keeping the formatted message.
 */
#include "platform/JpegErrors.h"

namespace platform {

namespace {

[[noreturn]] void ReturnOnError(j_common_ptr info)
{
    // The cast works because library is the first member, so info->err points at the JpegErrors
    // itself.
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->back, 1);
}

void CountWarnings(j_common_ptr info, int level)
{
    if (level < 0) {
        auto* errors = reinterpret_cast<JpegErrors*>(info->err);
        if (info->err->num_warnings++ == 0)
            (*info->err->format_message)(info, errors->message);
    }
}

}  // namespace

void JpegErrors::Install(j_common_ptr info)
{
    info->err = jpeg_std_error(&library);
    library.error_exit = ReturnOnError;
    library.emit_message = CountWarnings;
    message[0] = '\0';
}

}  // namespace platform

/*
 * Decodes each argument as UTF-8, recording only the first failure, and keeps wide copies whose
 * buffers back the null-terminated array handed to wxEntry.
 */
#include "platform/ProgramArguments.h"

#include "platform/Environment.h"

#include <cstring>

namespace platform {

ProgramArguments::ProgramArguments(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        wxString text;
        if (!DecodeUtf8(argv[i], std::strlen(argv[i]), text) && problem_.empty())
            problem_ = wxString::Format("Argument %d cannot be read: it is not UTF-8 text", i);
        texts_.Add(text);
        wide_.push_back(text.ToStdWstring());
    }
    // Taken only after wide_ stops growing, so no reallocation can move the strings.
    for (std::wstring& arg : wide_)
        pointers_.push_back(&arg[0]);
    pointers_.push_back(nullptr);
    count_ = argc;
}

}  // namespace platform

/*
 * Keeps one dlopen handle: it refuses relative paths before loading, records dlerror's text on
 * failure, and closes the handle on destruction.
 */
#include "platform/OutsideLibrary.h"

#include <wx/filename.h>

#include <dlfcn.h>

namespace platform {

OutsideLibrary::OutsideLibrary(const wxString& path)
{
    if (!wxFileName(path).IsAbsolute()) {
        error_ = wxString::Format("the library path %s is not absolute", path);
        return;
    }
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at
    // the first call.
    handle_ = dlopen(path.fn_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        error_ = wxString::FromUTF8(dlerror());
}

OutsideLibrary::~OutsideLibrary()
{
    if (handle_)
        dlclose(handle_);
}

void* OutsideLibrary::Find(const char* name) const
{
    return handle_ ? dlsym(handle_, name) : nullptr;
}

wxString OutsideLibrary::TextFrom(const char* text)
{
    wxString converted = wxString::FromUTF8(text);
    // FromUTF8 yields empty for invalid UTF-8; a non-empty input that comes back empty is reread
    // as Latin-1, one character per byte.
    if (converted.empty() && *text != '\0')
        converted = wxString(text, wxConvISO8859_1);
    return converted;
}

}  // namespace platform

#pragma once
// A shared library of the installation that the system loads and calls
// (the measurement log, the system-information report). It is loaded only by
// absolute path, never through the library search path, so that nothing on
// the machine can put another library in its place.

#include <wx/string.h>

namespace platform {

class OutsideLibrary {
public:
    // Loads the library; a path that is not absolute is refused. Why it
    // failed is in Error().
    explicit OutsideLibrary(const wxString& path);
    ~OutsideLibrary();
    OutsideLibrary(const OutsideLibrary&) = delete;
    OutsideLibrary& operator=(const OutsideLibrary&) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }
    const wxString& Error() const { return error_; }
    // The address of an exported symbol; null when it is missing or the
    // library is not loaded.
    void* Find(const char* name) const;

    // The libraries hand out 8-bit text, UTF-8 here; a text that is not is
    // taken byte for byte rather than lost.
    static wxString TextFrom(const char* text);

private:
    void* handle_ = nullptr;
    wxString error_;
};

}  // namespace platform

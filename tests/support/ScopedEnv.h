#pragma once
// Sets (or, with an empty value, unsets) an environment variable while it
// exists and then restores what was there before, set or not.

#include <wx/string.h>

namespace testsupport {

class ScopedEnv {
public:
    ScopedEnv(const wxString& name, const wxString& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    wxString name_;
    wxString previous_;
    bool hadPrevious_;
};

}  // namespace testsupport

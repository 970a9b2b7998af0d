#pragma once
// Changes an environment variable while it exists and then restores what was
// there before, set or not.

#include <wx/string.h>

namespace testsupport {

class ScopedEnv {
public:
    // Sets `name` to `value` (an empty value is set, as empty).
    ScopedEnv(const wxString& name, const wxString& value);
    // Unsets `name`.
    explicit ScopedEnv(const wxString& name);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // Change the variable again; what is restored stays the value from before.
    void Set(const wxString& value);
    void Unset();

private:
    wxString name_;
    wxString previous_;
    bool hadPrevious_;
};

}  // namespace testsupport

#pragma once
// Changes an environment variable while it exists and then restores what was
// there before, set or not. Values are UTF-8 bytes, as the programs read
// them (the toolkit's wxSetEnv would convert through the C library's locale,
// in which no letter outside ASCII can be set).

#include <wx/string.h>

#include <string>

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
    // The same with bytes as they are (a value that is not UTF-8).
    void SetBytes(const std::string& bytes);
    void Unset();

private:
    std::string name_;
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace testsupport

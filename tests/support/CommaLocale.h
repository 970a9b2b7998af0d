#pragma once
// Runs a test under the German locale, whose decimal separator is a comma,
// as GTK programs do on a German desktop. A machine without that locale gets
// a private one, built with localedef and found through LOCPATH.

#include "tests/support/TempFolder.h"

#include <wx/string.h>

#include <memory>
#include <string>

namespace testsupport {

class CommaLocale {
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // False when the locale is neither installed nor can be built here; the
    // test skips then.
    bool IsActive() const { return active_; }

private:
    bool Build();

    std::string previousLocale_;
    bool hadLocPath_;
    wxString previousLocPath_;
    std::unique_ptr<TempFolder> folder_;
    bool active_ = false;
};

}  // namespace testsupport

#pragma once
// A program's arguments as UTF-8 text whatever the locale, ready for the
// toolkit's entry (wxEntry). The toolkit's own conversion of char arguments
// goes through the locale: under C it made "-p Prüfung" a project named
// "PrÃ¼fung". An argument that is not UTF-8 is refused, never guessed at.

#include <wx/arrstr.h>

#include <string>
#include <vector>

namespace platform {

class ProgramArguments {
public:
    ProgramArguments(int argc, char** argv);
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    // Empty when every argument is UTF-8 text; else the text that says which
    // one is not (the program name counts as argument 0).
    const wxString& Problem() const { return problem_; }
    // The arguments, the program name first.
    const wxArrayString& Texts() const { return texts_; }
    // For wxEntry: the count and the null-terminated arguments, which the
    // toolkit may shorten in place (they live as long as this object).
    int& Count() { return count_; }
    wxChar** Values() { return pointers_.data(); }

private:
    wxArrayString texts_;
    std::vector<std::wstring> wide_;
    std::vector<wxChar*> pointers_;
    int count_ = 0;
    wxString problem_;
};

}  // namespace platform

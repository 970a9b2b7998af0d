#include "tests/support/ScopedEnv.h"

#include <wx/utils.h>

namespace testsupport {

ScopedEnv::ScopedEnv(const wxString& name, const wxString& value) : ScopedEnv(name)
{
    Set(value);
}

ScopedEnv::ScopedEnv(const wxString& name) : name_(name), hadPrevious_(wxGetEnv(name, &previous_))
{
    Unset();
}

ScopedEnv::~ScopedEnv()
{
    if (hadPrevious_)
        Set(previous_);
    else
        Unset();
}

void ScopedEnv::Set(const wxString& value)
{
    wxSetEnv(name_, value);
}

void ScopedEnv::Unset()
{
    wxUnsetEnv(name_);
}

}  // namespace testsupport

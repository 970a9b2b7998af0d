#include "tests/support/ScopedEnv.h"

#include <wx/utils.h>

namespace testsupport {

ScopedEnv::ScopedEnv(const wxString& name, const wxString& value)
    : name_(name), hadPrevious_(wxGetEnv(name, &previous_))
{
    if (value.empty())
        wxUnsetEnv(name);
    else
        wxSetEnv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    if (hadPrevious_)
        wxSetEnv(name_, previous_);
    else
        wxUnsetEnv(name_);
}

}  // namespace testsupport

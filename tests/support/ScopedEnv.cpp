/*
 * Saves a variable's previous value, or that it had none, then unsets it. The destructor puts that
 * saved state back, whatever Set or Unset did in between.
 */
#include "tests/support/ScopedEnv.h"

#include <cstdlib>

namespace testsupport {

ScopedEnv::ScopedEnv(const wxString& name, const wxString& value) : ScopedEnv(name)
{
    Set(value);
}

ScopedEnv::ScopedEnv(const wxString& name) : name_(name.utf8_string())
{
    // The value is copied at once, since the string getenv returns may change with later setenv
    // calls.
    const char* previous = std::getenv(name_.c_str());
    hadPrevious_ = previous != nullptr;
    if (previous)
        previous_ = previous;
    Unset();
}

ScopedEnv::~ScopedEnv()
{
    if (hadPrevious_)
        SetBytes(previous_);
    else
        Unset();
}

void ScopedEnv::Set(const wxString& value)
{
    SetBytes(value.utf8_string());
}

void ScopedEnv::SetBytes(const std::string& bytes)
{
    ::setenv(name_.c_str(), bytes.c_str(), 1);
}

void ScopedEnv::Unset()
{
    ::unsetenv(name_.c_str());
}

}  // namespace testsupport

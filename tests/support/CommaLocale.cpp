/*
 * Switches the C library locale to de_DE.UTF-8 for the object's lifetime. When that locale is not
 * installed, it builds one with localedef into a temporary folder and points LOCPATH at it. The
 * destructor puts back the locale and LOCPATH saved by the constructor's initializer list.
 */
#include "tests/support/CommaLocale.h"

#include <wx/utils.h>

#include <clocale>

namespace testsupport {

namespace {

constexpr const char* kLocale = "de_DE.UTF-8";

}  // namespace

CommaLocale::CommaLocale()
    : previousLocale_(std::setlocale(LC_ALL, nullptr)), hadLocPath_(wxGetEnv("LOCPATH", &previousLocPath_))
{
    active_ = std::setlocale(LC_ALL, kLocale) || Build();
}

CommaLocale::~CommaLocale()
{
    std::setlocale(LC_ALL, previousLocale_.c_str());
    if (hadLocPath_)
        wxSetEnv("LOCPATH", previousLocPath_);
    else
        wxUnsetEnv("LOCPATH");
}

bool CommaLocale::Build()
{
    folder_ = std::make_unique<TempFolder>();
    const std::string target = folder_->File(kLocale).ToStdString();
    const char* const argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
    wxExecute(argv, wxEXEC_SYNC);
    wxSetEnv("LOCPATH", folder_->Path());
    return std::setlocale(LC_ALL, kLocale) != nullptr;
}

}  // namespace testsupport

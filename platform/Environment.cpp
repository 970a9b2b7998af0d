#include "platform/Environment.h"

#include <wx/log.h>

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace platform {

bool DecodeUtf8(const char* bytes, size_t length, wxString& text)
{
    text = wxString::FromUTF8(bytes, length);
    return length == 0 || !text.empty();
}

EnvironmentRead ReadEnvironment(const wxString& name, wxString& value)
{
    value.clear();
    const char* bytes = std::getenv(name.utf8_str());
    if (!bytes)
        return EnvironmentRead::kUnset;
    if (!DecodeUtf8(bytes, std::strlen(bytes), value))
        return EnvironmentRead::kNotUtf8;
    return EnvironmentRead::kText;
}

bool GetEnv(const wxString& name, wxString* value)
{
    wxString text;
    const EnvironmentRead read = ReadEnvironment(name, text);
    if (read == EnvironmentRead::kNotUtf8)
        wxLogError("%s; it is taken as not set.", NotUtf8Text(name));
    if (value)
        *value = text;
    return read == EnvironmentRead::kText;
}

wxString NotUtf8Text(const wxString& name)
{
    return wxString::Format("Environment variable %s cannot be read: its value is not UTF-8 text", name);
}

wxString HomeFolder()
{
    wxString home;
    if (GetEnv("HOME", &home) && home.StartsWith("/"))
        return home;
    const passwd* account = ::getpwuid(::getuid());
    if (account && account->pw_dir && DecodeUtf8(account->pw_dir, std::strlen(account->pw_dir), home) &&
        home.StartsWith("/"))
        return home;
    return "/";
}

wxString ExecutablePath()
{
    std::string bytes(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", &bytes[0], bytes.size());
    wxString path;
    if (length <= 0 || static_cast<size_t>(length) >= bytes.size() || !DecodeUtf8(bytes.data(), length, path))
        return wxString();
    return path;
}

}  // namespace platform

/*
 * Builds the upload settings from the registry. Each value is read and checked on its own and kept
 * only when it passes. A missing or malformed value therefore leaves the struct's default, and a
 * malformed one logs a warning instead of failing the whole read.
 */
#include "browser/UploadSettings.h"

#include <wx/log.h>
#include <wx/regex.h>

namespace {

const char* const kRead = "UploadSettings::Read";

bool IsHostName(const wxString& text)
{
    // Built once, at the first call. It allows at most 253 characters: one leading letter or digit
    // and up to 252 letters, digits, dots or hyphens. Example: "a.b-c" matches; "-a" and "a_b" do
    // not.
    static const wxRegEx kHost("^[A-Za-z0-9]([A-Za-z0-9.-]{0,252})$");
    return kHost.Matches(text);
}

bool ReadHost(platform::IRegistry& registry, const char* name, wxString& host)
{
    wxString value;
    if (!registry.ReadString(UploadSettings::kKey, name, value))
        return false;
    // Trimmed at both ends before the check, so a value with stray spaces still counts.
    value.Trim(true).Trim(false);
    if (!IsHostName(value)) {
        wxLogWarning("%s: %s \"%s\" is not a host name", kRead, name, value);
        return false;
    }
    host = value;
    return true;
}

bool ReadNumber(platform::IRegistry& registry, const char* name, long low, long high, long& number)
{
    // An absent value is the usual case and passes silently. Only a present value that cannot be
    // read, or that lies outside [low, high], is warned about.
    if (!registry.HasValue(UploadSettings::kKey, name))
        return false;
    long value = 0;
    if (!registry.ReadLong(UploadSettings::kKey, name, value) || value < low || value > high) {
        wxLogWarning("%s: %s is not a number from %ld to %ld", kRead, name, low, high);
        return false;
    }
    number = value;
    return true;
}

}  // namespace

UploadSettings UploadSettings::Read(platform::IRegistry& registry)
{
    UploadSettings settings;
    ReadHost(registry, "UploadServer", settings.host);
    ReadHost(registry, "ConnectivityCheckServer", settings.checkHost);
    long number = 0;
    // The range 1 to 65535 fits an unsigned short, so the cast loses nothing.
    if (ReadNumber(registry, "UploadPort", 1, 65535, number))
        settings.port = static_cast<unsigned short>(number);
    if (ReadNumber(registry, "UploadTimeout", 1, 600, number))
        settings.timeoutSeconds = static_cast<int>(number);
    // Only a key that has the required form replaces the empty default.
    wxString key;
    if (registry.ReadString(kKey, "UploadAccessKey", key)) {
        // The key is a secret: it is never logged.
        if (IsValidAccessKey(key))
            settings.accessKey = key;
        else
            wxLogWarning("%s: UploadAccessKey is malformed", kRead);
    }
    return settings;
}

bool UploadSettings::IsValidAccessKey(const wxString& key)
{
    static const wxRegEx kAccessKey("^[a-z]{2}_[0-9]{4}$");
    return kAccessKey.Matches(key);
}

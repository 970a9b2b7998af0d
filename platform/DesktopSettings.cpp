#include "platform/DesktopSettings.h"

#include <wx/log.h>

namespace platform {

namespace {

constexpr int kCommandTimeoutMs = 15000;

wxArrayString Args(std::initializer_list<wxString> args)
{
    wxArrayString argv;
    for (const wxString& arg : args)
        argv.push_back(arg);
    return argv;
}

}  // namespace

DesktopFamily DesktopFamilyOf(const wxString& currentDesktops)
{
    for (const wxString& desktop : wxSplit(currentDesktops, ':', '\0')) {
        if (desktop == "GNOME" || desktop == "Unity" || desktop == "Budgie")
            return DesktopFamily::kGnome;
        if (desktop == "X-Cinnamon" || desktop == "Cinnamon")
            return DesktopFamily::kCinnamon;
        if (desktop == "MATE")
            return DesktopFamily::kMate;
    }
    return DesktopFamily::kNone;
}

GSettingsSchema::GSettingsSchema(const char* schema, CommandRunner run) : schema_(schema), run_(std::move(run)) {}

bool GSettingsSchema::Read(const char* key, wxString& value, const char* where) const
{
    wxArrayString output;
    if (!RunToSuccess(run_, Args({"gsettings", "get", schema_, key}), output, kCommandTimeoutMs, where) ||
        output.empty())
        return false;
    value = output[0].Strip(wxString::both).AfterLast(' ');
    value.Replace("'", "");
    return true;
}

bool GSettingsSchema::Write(const char* key, const wxString& value, const char* where) const
{
    wxArrayString output;
    return RunToSuccess(run_, Args({"gsettings", "set", schema_, key, value}), output, kCommandTimeoutMs, where);
}

const char* DesktopIdleDelay::SchemaOf(DesktopFamily family)
{
    switch (family) {
    case DesktopFamily::kGnome:
        return "org.gnome.desktop.session";
    case DesktopFamily::kCinnamon:
        return "org.cinnamon.desktop.session";
    case DesktopFamily::kMate:  // keeps it in minutes, with a screen saver of its own
    case DesktopFamily::kNone:
        break;
    }
    return nullptr;
}

DesktopIdleDelay::DesktopIdleDelay(const char* schema, CommandRunner run) : settings_(schema, std::move(run)) {}

SettingAccess DesktopIdleDelay::Get(long& seconds)
{
    wxString text;
    long value = 0;
    if (!settings_.Read("idle-delay", text, "DesktopIdleDelay::Get"))
        return SettingAccess::kFailed;
    if (!text.ToLong(&value) || value < 0) {
        wxLogWarning("%s: %s idle-delay is '%s', not a number of seconds", "DesktopIdleDelay::Get", settings_.Name(),
                     text);
        return SettingAccess::kFailed;
    }
    seconds = value;
    return SettingAccess::kDone;
}

SettingAccess DesktopIdleDelay::Set(long seconds)
{
    if (!settings_.Write("idle-delay", wxString::Format("%ld", seconds), "DesktopIdleDelay::Set"))
        return SettingAccess::kFailed;
    // A value the schema refuses leaves the old one: only what reads back counts as set.
    long now = -1;
    if (Get(now) != SettingAccess::kDone || now != seconds) {
        wxLogWarning("%s: %s idle-delay stays at %ld seconds", "DesktopIdleDelay::Set", settings_.Name(), now);
        return SettingAccess::kFailed;
    }
    return SettingAccess::kDone;
}

std::unique_ptr<ITimeoutSetting> MakeIdleDelay(const wxString& currentDesktops, bool sessionBus)
{
    const char* schema = sessionBus ? DesktopIdleDelay::SchemaOf(DesktopFamilyOf(currentDesktops)) : nullptr;
    if (!schema)
        return nullptr;
    return std::make_unique<DesktopIdleDelay>(schema, &RunAndCapture);
}

}  // namespace platform

// The facts that the system collects itself, appended under "additional".
// Settings that the system keeps in its registry are read through the
// platform's registry; devices come from the machine's device tree and its
// management service, the desktop's state from the desktop itself.

#include "core/NumberText.h"
#include "core/Utils.h"
#include "platform/DesktopProxy.h"
#include "platform/DiskCachePolicy.h"
#include "platform/Environment.h"
#include "platform/LinuxWmi.h"
#include "platform/Platform.h"
#include "platform/X11Session.h"
#include "sysdesc/DeviceInfo.h"
#include "sysdesc/SysDesController.h"
#include "sysdesc/WmiAccess.h"

namespace {

// Reports whether the platform registry could read the value. Callers keep their own default in
// value so that an unread value can be told apart from a read one; AddVisualEffects does this with
// -1.
bool ReadLong(const wxString& key, const wxString& name, long& value)
{
    return platform::Registry().ReadLong(key, name, value);
}

// The result starts empty and is returned whatever the read reports, so callers treat an empty
// text as not found.
wxString ReadString(const wxString& key, const wxString& name)
{
    wxString value;
    platform::Registry().ReadString(key, name, value);
    return value;
}

// "Disabled" for 0, "Enabled" for 1, "Unknown" for anything else or nothing.
wxString Switch(bool read, long value, long enabled, long disabled)
{
    // The enabled and disabled values are given by the caller. Any read value other than these two
    // gives "Unknown", as an unread value does, whatever it holds.
    if (read && value == enabled)
        return "Enabled";
    if (read && value == disabled)
        return "Disabled";
    return "Unknown";
}

// Maps the registry's version text to a release name by exact text match against the table; any
// text not in the table gives "unknown".
wxString DirectXName(const wxString& version)
{
    static const struct {
        const char* version;
        const char* name;
    } names[] = {{"6.01.7600.16385", "DirectX 11"}, {"6.00.6001.18000", "DirectX 10"},
                 {"6.00.6000.16386", "DirectX 10"}, {"4.09.00.0904", "DirectX 9.0c"},
                 {"4.09.00.0903", "DirectX 9.0c"},  {"4.09.00.0902", "DirectX 9.0b"},
                 {"4.09.00.0900", "DirectX 9.0"},   {"4.08.02.0134", "DirectX 8.2"},
                 {"4.08.01.0901", "DirectX 8.1a/b"}, {"4.08.01.0881", "DirectX 8.1"},
                 {"4.08.01.0880", "DirectX 8.1"},   {"0x00040007", "DirectX 7.0"},
                 {"0x00040006", "DirectX 6.0"},     {"0x00040005", "DirectX 5.0"}};
    for (const auto& entry : names)
        if (version == entry.version)
            return entry.name;
    return "unknown";
}

// Two bits of the priority separation: both, the high one, the low one, neither.
wxString Scheduling(long value, long high, long low, const char* highName, const char* lowName)
{
    // When both bits are set the result is "Undetermined", and this is tested before either bit
    // alone; neither bit set gives "Default".
    if ((value & high) && (value & low))
        return "Undetermined";
    if (value & high)
        return highName;
    return (value & low) ? lowName : "Default";
}

// Default, and any value outside the three named cases, falls through to "Default".
wxString PolicyText(platform::DiskPolicySetting setting)
{
    switch (setting) {
    case platform::DiskPolicySetting::Enabled:
        return "Enabled";
    case platform::DiskPolicySetting::Disabled:
        return "Disabled";
    case platform::DiskPolicySetting::Default:
        break;
    }
    return "Default";
}

wxString EnabledText(bool enabled)
{
    return enabled ? "Enabled" : "Disabled";
}

// Whether a compositing manager draws the screen of this session's display;
// "Unknown" without a display to ask.
wxString DesktopComposition()
{
    wxString display;
    bool runs = false;
    // Both a set DISPLAY variable and a successful check of that display are needed; runs is only
    // used when the check succeeds.
    if (!platform::GetEnv("DISPLAY", &display) || !platform::X11CompositingManagerRuns(display, runs))
        return "Unknown";
    return EnabledText(runs);
}

}  // namespace

// Does nothing without a valid document and root. The "additional" element must be created first,
// because each collector finds its parent through Additional(), which selects it by path and gives
// an invalid node when it is absent. The collectors then append in this order, which is the order
// of the elements.
void SysDesController::AddAdditional()
{
    if (!HasValidDocument() || !document_->GetRoot().IsValid())
        return;
    document_->GetRoot().AddChild("additional");
    AddGraphics();
    AddHDVideoCapture();
    AddKeyboard();
    AddDirectX();
    AddDotNet();
    AddVisualEffects();
    AddProcessorScheduling();
    AddDiskDrivePolicies();
    AddInternetProxy();
    AddTamperProtection();
    AddWindowsDefender();
}

void SysDesController::AddGraphics()
{
    Xml2Node additional = Additional();
    if (!additional.IsValid())
        return;
    // The device tree is read under systemRoot_, so SetSystemRoot must be called before the
    // collection to read another tree.
    GraphicsInfo graphics(systemRoot_);
    graphics.Vista_Get();
    // When the adapters cannot be read directly, the chosen parser builds the same element from
    // the report. With no parser this call goes to the null parser.
    if (!graphics.IsOk()) {
        Parser().BuildGraphicsNode();
        return;
    }
    Xml2Node element = additional.AddChild("graphics");
    // One item per adapter, at the adapter's position i. The three memory sizes are written as
    // whole numbers by numbertext::FromInt.
    for (int i = 0; i < graphics.GetCount(); ++i) {
        Xml2Node item = element.AddChild("item");
        item.AddChild("Description", graphics.GetDescription(i));
        item.AddChild("Discrete", graphics.IsDiscrete(i) ? "true" : "false");
        item.AddChild("DedicatedVideoMemory", numbertext::FromInt(graphics.GetDedicatedVideoMemory(i)));
        item.AddChild("DedicatedSystemMemory", numbertext::FromInt(graphics.GetDedicatedSystemMemory(i)));
        item.AddChild("SharedSystemMemory", numbertext::FromInt(graphics.GetSharedSystemMemory(i)));
    }
}

void SysDesController::AddHDVideoCapture()
{
    Xml2Node additional = Additional();
    if (!additional.IsValid())
        return;
    HDVideoCaptureInfo capture(systemRoot_);
    capture.Get();
    // The element is added whatever Get found, so an empty "HDVideoCapture" means no capture
    // device was listed.
    Xml2Node element = additional.AddChild("HDVideoCapture");
    for (int i = 0; i < capture.GetCount(); ++i)
        element.AddChild("item").AddChild("Name", capture.GetName(i));
}

void SysDesController::AddKeyboard()
{
    Xml2Node additional = Additional();
    if (!additional.IsValid())
        return;
    Xml2Node keyboard = additional.AddChild("keyboard");
    // Only the first preloaded layout is looked at. Its last four characters name the language
    // entry, so an eight-character layout keeps characters five to eight.
    const wxString layout = ReadString("HKCU\\Keyboard Layout\\Preload", "1");
    wxString language;
    // The language element appears only when a layout was read and its entry exists. An entry with
    // an empty value is written as "unknown".
    if (!layout.empty() &&
        platform::Registry().ReadString("HKLM\\SOFTWARE\\Classes\\MIME\\Database\\Rfc1766", layout.Right(4), language))
        keyboard.AddChild("language", language.empty() ? wxString("unknown") : language);
}

void SysDesController::AddDirectX()
{
    Xml2Node additional = Additional();
    // The version element is always written. A version missing from DirectXName's table gives
    // "unknown".
    if (additional.IsValid())
        additional.AddChild("DirectX").AddChild("version",
                                                DirectXName(ReadString("HKLM\\SOFTWARE\\Microsoft\\DirectX", "Version")));
}

// The platform's registry does not list the sub-keys of a key, and this
// system has no .NET runtime to list: the element stays empty.
void SysDesController::AddDotNet()
{
    Xml2Node additional = Additional();
    if (additional.IsValid())
        additional.AddChild("DotNet");
}

void SysDesController::AddVisualEffects()
{
    Xml2Node additional = Additional();
    if (!additional.IsValid())
        return;
    Xml2Node effects = additional.AddChild("VisualEffects");

    // Only a value that is there names a choice: this system's desktop keeps
    // none of its own, and an unread value is no choice of Windows.
    long setting = -1;
    ReadLong("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\VisualEffects", "VisualFXSetting", setting);
    static const char* const settings[] = {"Let Windows choose what's best for my computer",
                                           "Adjust for best appearance", "Adjust for best performance", "Custom"};
    // Values 0 to 3 index the four texts. The -1 of an unread value, or any other number, gives
    // "Unknown".
    effects.AddChild("VisualFXSetting", setting >= 0 && setting <= 3 ? settings[setting] : "Unknown");

    const wxString dwm = "HKCU\\Software\\Microsoft\\Windows\\DWM";
    long peek = 0;
    long opaque = 0;
    // The success of each read is kept apart from its value, so Switch can tell an absent value
    // from a zero.
    const bool peekRead = ReadLong(dwm, "EnableAeroPeek", peek);
    const bool opaqueRead = ReadLong(dwm, "ColorizationOpaqueBlend", opaque);
    effects.AddChild("EnableAeroPeek", Switch(peekRead, peek, 1, 0));
    effects.AddChild("EnableDesktopComposition", DesktopComposition());
    // Here the enabled value is 0 and the disabled one 1, so an opaque blend of 1 reads as
    // transparency "Disabled", and of 0 as "Enabled".
    effects.AddChild("EnableTransparentGlass", Switch(opaqueRead, opaque, 0, 1));

    // The mask is a byte array, kept as hexadecimal text ("9e3e0780").
    const wxString mask = ReadString("HKCU\\Control Panel\\Desktop", "UserPreferencesMask");
    unsigned long bytes = 0;
    wxString visualStyles = "Unknown";
    // The text must be longer than six and at most 2048 characters, and its first eight characters
    // must parse as hexadecimal; otherwise "Unknown" stays.
    if (mask.length() > 6 && mask.length() <= 2048 && mask.Left(8).ToULong(&bytes, 16)) {
        // Swaps the four bytes so that the array's first byte becomes the lowest. "9e3e0780"
        // parses to 0x9e3e0780 and swaps to 0x80073e9e; bit 0x20000 of that is set, so visual
        // styles read "Enabled".
        const unsigned long littleEndian = ((bytes >> 24) & 0xFF) | ((bytes >> 8) & 0xFF00) |
                                           ((bytes << 8) & 0xFF0000) | ((bytes << 24) & 0xFF000000);
        visualStyles = (littleEndian & 0x20000) ? "Enabled" : "Disabled";
    }
    effects.AddChild("EnableVisualStyles", visualStyles);

    long theme = 0;
    // ThemeActive is kept as text. It is read as a string and must be a whole number before Switch
    // compares it with 1 and 0.
    const bool themeRead = numbertext::WholeLong(
        ReadString("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", "ThemeActive"), theme);
    effects.AddChild("ThemeActive", Switch(themeRead, theme, 1, 0));
}

void SysDesController::AddProcessorScheduling()
{
    Xml2Node additional = Additional();
    if (!additional.IsValid())
        return;
    Xml2Node scheduling = additional.AddChild("ProcessorScheduling");
    long separation = 0;
    // An unread separation writes all three elements as "Unknown", so the element has the same
    // three children either way.
    if (!ReadLong("HKLM\\SYSTEM\\CurrentControlSet\\Control\\PriorityControl", "Win32PrioritySeparation", separation)) {
        for (const char* name : {"QuantumDuration", "QuantumVariation", "ForegroundBoostPriority"})
            scheduling.AddChild(name, "Unknown");
        return;
    }
    // Scheduling judges each pair of bits. For a separation of 0x26, the duration pair has only
    // 0x20 set ("Long"), the variation pair only 0x04 ("Variable") and the boost pair only 0x02
    // ("High").
    scheduling.AddChild("QuantumDuration", Scheduling(separation, 0x20, 0x10, "Long", "Short"));
    scheduling.AddChild("QuantumVariation", Scheduling(separation, 0x08, 0x04, "Fixed", "Variable"));
    scheduling.AddChild("ForegroundBoostPriority", Scheduling(separation, 0x02, 0x01, "High", "Medium"));
}

// The cache policies of each disk the management service lists, from the
// kernel's settings of its block device. A disk whose device is gone ends
// the walk: it keeps no policies and later disks are not listed.
void SysDesController::AddDiskDrivePolicies()
{
    Xml2Node additional = Additional();
    if (!additional.IsValid())
        return;
    // Without a usable disk list nothing is appended, not even an empty "DiskDrivePolicies".
    HardDiskInfo disks;
    disks.Get();
    if (!disks.IsOk())
        return;
    Xml2Node policies = additional.AddChild("DiskDrivePolicies");
    for (int i = 0; i < disks.GetCount(); ++i) {
        // A disk without a device id has no block device to look up. It is skipped without an
        // element and, unlike a failed read, does not stop the walk.
        if (disks.GetPnpDeviceId(i).empty())
            continue;
        Xml2Node disk = policies.AddChild("Disk");
        disk.AddAttribute("Name", disks.GetName(i));
        disk.AddAttribute("Index", disks.GetIndex(i));
        disk.AddAttribute("Model", disks.GetModel(i));
        platform::DiskCachePolicy policy;
        // The kernel's settings are read under systemRoot_ + "/sys". The Disk element and its
        // attributes are already written, so the disk whose read fails still appears in the list.
        if (!platform::ReadDiskCachePolicy(systemRoot_ + "/sys", platform::BlockOfPnpDeviceId(disks.GetPnpDeviceId(i)),
                                           policy))
            break;
        disk.AddChild("UserWriteCacheSetting", PolicyText(policy.writeCache));
        disk.AddChild("CacheIsPowerProtected", PolicyText(policy.powerProtected));
    }
}

void SysDesController::AddInternetProxy()
{
    Xml2Node additional = Additional();
    if (!additional.IsValid())
        return;
    Xml2Node proxy = additional.AddChild("InternetProxy");
    // AutoDetect, AutoProxy and ProxyServer are always written. Each address element follows only
    // when its switch is on and its address is not empty.
    const platform::ProxySettings settings = platform::ReadProxySettings();
    proxy.AddChild("AutoDetect", EnabledText(settings.autoDetect));
    proxy.AddChild("AutoProxy", EnabledText(settings.autoConfig));
    if (settings.autoConfig && !settings.autoConfigUrl.empty())
        proxy.AddChild("AutoProxySettings").AddChild("Address", settings.autoConfigUrl);
    proxy.AddChild("ProxyServer", EnabledText(settings.server));
    if (settings.server && !settings.serverAddress.empty())
        proxy.AddChild("ProxyServerSettings").AddChild("Address", settings.serverAddress);
}

void SysDesController::AddTamperProtection()
{
    Xml2Node additional = Additional();
    if (!additional.IsValid())
        return;
    wxString status = "Not Available";
    wxString ignored = "No";
    // Unless this release test passes, both values keep their defaults, "Not Available" and "No".
    // Otherwise the configuration is "Yes", ignored, exactly when tamper protection is enabled.
    if (IsWin10_1903()) {
        const bool enabled = IsTamperProtectionEnabled();
        status = enabled ? "Enabled" : "Disabled";
        ignored = enabled ? "Yes" : "No";
    }
    // The 2019_06_18 report parser reads the Status text back from this element.
    Xml2Node tamper = additional.AddChild("TamperProtection");
    tamper.AddChild("Status", status);
    tamper.AddChild("WindowsDefenderConfigurationIgnored", ignored);
}

// A Linux machine has no Windows Defender, as it has no tamper protection.
void SysDesController::AddWindowsDefender()
{
    Xml2Node additional = Additional();
    if (additional.IsValid())
        additional.AddChild("WindowsDefender").AddChild("Status", "Not Available");
}

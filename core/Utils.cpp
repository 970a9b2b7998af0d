/*
 * Collects shared helpers: expansion of %NAME% references into installation paths, the start check
 * on the installation variable, fixed product identity texts, and user-rights queries forwarded to
 * platform::System(). It also holds fixed answers to the Windows tests, plus text conversion,
 * splitting and joining. ExpandEnvVars underlies ExpandFileName and FileExists.
 */
#include "core/Utils.h"

#include "core/UiText.h"

#include "core/NumberText.h"
#include "platform/Environment.h"
#include "platform/Platform.h"

#include <wx/log.h>

#include <cstring>

namespace {

// A variable whose value refers to itself would expand for ever; a real
// installation path needs only a handful of passes.
constexpr int kMaxExpansionPasses = 32;

}  // namespace

wxString ExpandEnvVars(const wxString& text)
{
    wxString result = text;
    // Each pass expands one name and replaces every occurrence of it: "%BENCHMARK_DIR%/Config"
    // with BENCHMARK_DIR=/opt/b becomes "/opt/b/Config" in one pass, and a value that itself holds
    // %X% is expanded in a later pass; the cap stops a self-referring value after 32 passes.
    for (int pass = 0; pass < kMaxExpansionPasses; ++pass) {
        const int open = result.Find('%');
        if (open == wxNOT_FOUND || open + 1 >= static_cast<int>(result.length()))
            break;
        const wxString rest = result.Mid(open + 1);
        const int close = rest.Find('%');
        // An empty name ("%%") or no closing % ends expansion; because each pass looks at the
        // first %, one bad reference also keeps every later one unexpanded.
        if (close == wxNOT_FOUND || close == 0)
            break;
        const wxString name = rest.Left(close);
        // An empty value ends the expansion as an unset one does: it would
        // turn a path of the installation into one at "/".
        wxString value;
        // The name is looked up in upper case, so "%benchmark_dir%" reads BENCHMARK_DIR; a value
        // that is not UTF-8 also ends expansion here.
        if (platform::ReadEnvironment(name.Upper(), value) != platform::EnvironmentRead::kText || value.empty())
            break;
        // The replacement matches the name as written, so references spelled with other letter
        // case are left for later passes.
        result.Replace("%" + name + "%", value, true);
    }
    return result;
}

wxFileName ExpandFileName(const wxString& fileName)
{
    wxFileName name(fileName);
    // The name is split by wxFileName and rejoined with GetFullPath before expansion, and the
    // expanded text is split again.
    return wxFileName(ExpandEnvVars(name.GetFullPath()));
}

bool FileExists(const wxString& fileName)
{
    return ExpandFileName(fileName).FileExists();
}

wxString StartProblem()
{
    wxString folder;
    // An unset variable and an empty one give the same message, and only a value that is not UTF-8
    // gets its own text; a usable folder leaves the answer to platform::MachineChoiceProblem.
    switch (platform::ReadEnvironment(kInstallationVariable, folder)) {
    case platform::EnvironmentRead::kNotUtf8:
        return platform::NotUtf8Text(kInstallationVariable);
    case platform::EnvironmentRead::kUnset:
    case platform::EnvironmentRead::kText:
        if (folder.empty())
            return wxString::Format("Environment variable %s not defined, please reinstall benchmark",
                                    kInstallationVariable);
        break;
    }
    return platform::MachineChoiceProblem();
}

wxString GetProductName()
{
    return "Tidewell 2014";
}

wxString GetVersionString()
{
    return wxString::Format("%d.%d.%d.%d", 1, 5, 3, 72);
}

wxString GetBitness()
{
    return wxString::Format("%d", 64);
}

bool IsUserAdmin()
{
    return platform::System().IsAdministrator();
}

bool IsElevated()
{
    return platform::System().IsElevated();
}

wxString RootNotice(const wxString& program)
{
    // Without root's rights the text is empty, so callers show it only when it is not empty.
    if (!IsElevated())
        return wxString();
    // Each translation keeps one %s, which is filled with the program's name.
    return wxString::Format(
        TextInUiLanguage("%s runs as root. Run it as the notebook's owner, in that user's desktop session: as root "
                         "the registry store, the automatic restart and the desktop settings it uses are root's, "
                         "not the owner's. It goes on as root.",
                         "%s läuft als root. Starten Sie es als Besitzer des Notebooks in dessen Desktop-Sitzung: "
                         "als root gehören der Registrierungsspeicher, der automatische Neustart und die "
                         "verwendeten Desktop-Einstellungen root, nicht dem Besitzer. Es läuft als root weiter.",
                         "%s 正以 root 身份运行。请以笔记本电脑所有者的身份在其桌面会话中运行：以 root "
                         "身份运行时，注册表存储、自动重启和所用的桌面设置都属于 root，而不属于所有者。"
                         "程序将继续以 root 身份运行。"),
        program);
}

bool IsWow64()
{
    return false;
}

bool IsWindowsXP()
{
    return false;
}

bool IsWindowsVista()
{
    return false;
}

bool IsWindows10()
{
    return false;
}

bool IsWin10_1903()
{
    // The numbered messages trace how far the check got; the release read from the registry store
    // is parsed but only logged, and the answer is false in every case.
    wxLogMessage("IsWin10_1903 1");
    long release = 0;
    wxString releaseId;
    if (platform::Registry().ReadString("HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "ReleaseId", releaseId)) {
        wxLogMessage("IsWin10_1903 2");
        // WholeLong leaves release at 0 when the stored text is not one whole number.
        numbertext::WholeLong(releaseId, release);
    }
    wxLogMessage("IsWin10_1903 3");
    // No Windows version to ask for: major and minor read 0.
    const long major = 0;
    const long minor = 0;
    wxLogMessage("IsWin10_1903 5: %ld - %ld - %ld", major, minor, release);
    return false;
}

bool IsTamperProtectionEnabled()
{
    // Tamper protection exists from Windows 10 release 1903 on only.
    IsWin10_1903();
    wxLogMessage("TP ENABLED = FALSE 2");
    return false;
}

bool IsDefenderAllowedByPolicy()
{
    return true;
}

bool ActivateWindow(const wxString& title)
{
    return platform::System().ActivateWindow(title);
}

std::unique_ptr<char[]> ToCString(const wxString& text)
{
    // The empty text gives null rather than a one-byte "" string, so callers must check before
    // use.
    if (text.empty())
        return nullptr;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    auto copy = std::make_unique<char[]>(utf8.length() + 1);
    // Copies length + 1 bytes so that the terminating zero of the UTF-8 buffer comes along.
    std::memcpy(copy.get(), utf8.data(), utf8.length() + 1);
    return copy;
}

wxArrayString SplitString(const wxString& text, const wxString& delimiters, wxStringTokenizerMode mode)
{
    wxArrayString tokens;
    wxStringTokenizer tokenizer(text, delimiters, mode);
    // In the default mode wxWidgets drops empty tokens when every delimiter is white space and
    // keeps them otherwise; other modes are passed through unchanged.
    while (tokenizer.HasMoreTokens())
        tokens.Add(tokenizer.GetNextToken());
    return tokens;
}

wxString JoinLines(const wxArrayString& lines)
{
    wxString text;
    // Every line, the last included, ends with "\n", and an empty array gives the empty text.
    for (const wxString& line : lines)
        text << line << "\n";
    return text;
}

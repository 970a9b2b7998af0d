#include "app/ProjectName.h"

#include "platform/Environment.h"

namespace {

// Characters that cannot stand in a file name of the systems the results
// travel to, the path separators among them.
const wxString kInvalidCharacters = "\\/:*?\"|<>";

// A file name holds at most 255 bytes here, and a letter outside ASCII takes
// two to four of them; the project's folder is the name followed by
// "-YYYY-MM-DD HH.MM".
constexpr size_t kMaxProjectNameBytes = 255 - 17;

bool OnlyBlanks(const wxString& name)
{
    return name.find_first_not_of(" \t\r") == wxString::npos;
}

bool HasControlCharacter(const wxString& name)
{
    for (const wxUniChar c : name) {
        if (c.GetValue() < 32 || c.GetValue() == 127)
            return true;
    }
    return false;
}

}  // namespace

size_t MaxProjectNameLength()
{
    wxString folder;
    platform::GetEnv("BENCHMARK_DIR", &folder);
    return folder.length() >= 220 ? 0 : (220 - folder.length()) / 2;
}

wxString CheckProjectName(const wxString& name, size_t maxLength)
{
    if (name.empty())
        return "Please enter project name, project name field is required to run the benchmark";
    if (OnlyBlanks(name))
        return "Invalid project name";
    if (name.find_first_of(kInvalidCharacters) != wxString::npos)
        return wxString::Format("Invalid Project name:\n%s\nInvalid characters include: %s", name,
                                kInvalidCharacters);
    if (HasControlCharacter(name))
        return "Invalid project name: it contains control characters";
    if (name.find("..") != wxString::npos)
        return wxString::Format("Invalid Project name:\n%s\nIt must not contain \"..\"", name);
    if (name.length() > maxLength || name.utf8_string().size() > kMaxProjectNameBytes)
        return "Project name is too long";
    return wxString();
}

#include "core/Utils.h"

#include <wx/utils.h>

namespace {

// A variable whose value refers to itself would expand for ever; a real
// installation path needs only a handful of passes.
constexpr int kMaxExpansionPasses = 32;

}  // namespace

wxString ExpandEnvVars(const wxString& text)
{
    wxString result = text;
    for (int pass = 0; pass < kMaxExpansionPasses; ++pass) {
        const int open = result.Find('%');
        if (open == wxNOT_FOUND || open + 1 >= static_cast<int>(result.length()))
            break;
        const wxString rest = result.Mid(open + 1);
        const int close = rest.Find('%');
        if (close == wxNOT_FOUND || close == 0)
            break;
        const wxString name = rest.Left(close);
        wxString value;
        if (!wxGetEnv(name.Upper(), &value))
            break;
        result.Replace("%" + name + "%", value, true);
    }
    return result;
}

wxFileName ExpandFileName(const wxString& fileName)
{
    wxFileName name(fileName);
    return wxFileName(ExpandEnvVars(name.GetFullPath()));
}

bool FileExists(const wxString& fileName)
{
    return ExpandFileName(fileName).FileExists();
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

wxArrayString SplitString(const wxString& text, const wxString& delimiters, wxStringTokenizerMode mode)
{
    wxArrayString tokens;
    wxStringTokenizer tokenizer(text, delimiters, mode);
    while (tokenizer.HasMoreTokens())
        tokens.Add(tokenizer.GetNextToken());
    return tokens;
}

wxString JoinLines(const wxArrayString& lines)
{
    wxString text;
    for (const wxString& line : lines)
        text << line << "\n";
    return text;
}

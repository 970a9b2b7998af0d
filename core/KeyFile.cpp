/*
 * Reads a small key file whose lines are the keys kFirstKey to kLastKey in order, checks each one,
 * and keeps them in keys_. Any failure clears all keys and records the reason for GetError. The
 * free GetKey builds a KeyFile and rereads the default file on every call.
 */
#include "core/KeyFile.h"

#include "core/Utils.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {

// Far beyond three keys; anything bigger is not a key file.
constexpr wxFileOffset kMaxKeyFileSize = 4096;

}  // namespace

wxString KeyFile::DefaultPath()
{
    return ExpandFileName("%BENCHMARK_DIR%/Config/keys").GetFullPath();
}

bool KeyFile::IsValidKey(const wxString& key)
{
    if (key.length() != kKeyLength)
        return false;
    for (const wxUniChar ch : key) {
        if (ch < 'a' || ch > 'z')
            return false;
    }
    return true;
}

bool KeyFile::Fail(const wxString& reason)
{
    for (wxString& key : keys_)
        key.clear();
    error_ = wxString::Format("key file %s: %s", path_, reason);
    return false;
}

bool KeyFile::Read(const wxString& path)
{
    path_ = path;
    error_.clear();
    wxLogNull quiet;  // the reason is reported through GetError
    wxFFile file;
    if (!wxFileName::FileExists(path) || !file.Open(path, "rb"))
        return Fail("cannot be read");
    if (file.Length() > kMaxKeyFileSize)
        return Fail("is too large");
    wxString content;
    // ISO-8859-1 maps each byte to one character, so any bytes decode. IsValidKey then rejects
    // anything outside a to z, including a carriage return before a newline.
    if (!file.ReadAll(&content, wxConvISO8859_1))
        return Fail("cannot be read");
    // One final newline is allowed: "k1\nk2\n" splits into two lines, but a second trailing
    // newline leaves an empty last line and the count check fails. With '\0' as the escape
    // character, nothing escapes a newline.
    if (content.EndsWith("\n"))
        content.RemoveLast();
    const wxArrayString lines = wxSplit(content, '\n', '\0');
    const size_t expected = kLastKey - kFirstKey + 1;
    if (lines.size() != expected)
        return Fail(wxString::Format("holds %zu lines instead of %zu", lines.size(), expected));
    for (size_t i = 0; i < expected; ++i) {
        if (!IsValidKey(lines[i]))
            return Fail(wxString::Format("line %zu is not a key of %zu lower-case letters", i + 1, kKeyLength));
        keys_[i] = lines[i];
    }
    return true;
}

wxString KeyFile::GetKey(int number) const
{
    if (number < kFirstKey || number > kLastKey)
        return wxString();
    return keys_[number - kFirstKey];
}

wxString GetKey(int number)
{
    if (number < KeyFile::kFirstKey || number > KeyFile::kLastKey) {
        wxLogError("There is no key number %d.", number);
        return wxString();
    }
    KeyFile file;
    if (!file.Read(KeyFile::DefaultPath())) {
        wxLogError("Cannot read the keys: %s", file.GetError());
        return wxString();
    }
    return file.GetKey(number);
}

#include "platform/FileRegistry.h"

#include "platform/AtomicFile.h"

#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

const char* const kRunKey[] = {"Software", "Microsoft", "Windows", "CurrentVersion", "Run"};

wxString ShortHive(const wxString& hive)
{
    static const char* const kHives[][2] = {
        {"HKEY_LOCAL_MACHINE", "HKLM"}, {"HKEY_CURRENT_USER", "HKCU"},
        {"HKEY_CLASSES_ROOT", "HKCR"},  {"HKEY_USERS", "HKU"},
    };
    for (const auto& h : kHives) {
        if (hive.IsSameAs(h[0], false) || hive.IsSameAs(h[1], false))
            return h[1];
    }
    return hive;
}

// The key's parts; false for a key that cannot name a group (empty, or with
// a part that the file format reads as a path step).
bool SplitKey(const wxString& key, wxArrayString& parts)
{
    parts.clear();
    wxString normalized = key;
    normalized.Replace("/", "\\");
    for (const wxString& part : wxSplit(normalized, '\\', '\0')) {
        if (part.empty())
            continue;
        if (part == "." || part == ".." || part.find_first_of("[]") != wxString::npos)
            return false;
        parts.Add(parts.empty() ? ShortHive(part) : part);
    }
    return !parts.empty();
}

bool ValidName(const wxString& name)
{
    return !name.empty() && name.find_first_of("/[]") == wxString::npos;
}

bool IsRunKey(const wxArrayString& parts)
{
    if (parts.size() != 1 + WXSIZEOF(kRunKey) || (parts[0] != "HKLM" && parts[0] != "HKCU"))
        return false;
    for (size_t i = 0; i < WXSIZEOF(kRunKey); ++i) {
        if (!parts[i + 1].IsSameAs(kRunKey[i], false))
            return false;
    }
    return true;
}

// The name under which `config` already holds a group (or, with `entries`,
// an entry) of the current path that matches `name` regardless of case.
wxString Existing(wxFileConfig& config, const wxString& name, bool entries)
{
    wxString found;
    long cookie = 0;
    bool more = entries ? config.GetFirstEntry(found, cookie) : config.GetFirstGroup(found, cookie);
    while (more) {
        if (found.IsSameAs(name, false))
            return found;
        more = entries ? config.GetNextEntry(found, cookie) : config.GetNextGroup(found, cookie);
    }
    return name;
}

// True for a group header that the file format can read: "[" up to an
// unescaped "]".
bool IsGroupHeader(const wxString& line)
{
    for (size_t i = 1; i < line.length(); ++i) {
        if (line[i] == '\\')
            ++i;
        else if (line[i] == ']')
            return true;
    }
    return false;
}

// The store's text without the lines the file format cannot take, so that
// one damaged line costs only itself: a line that is not UTF-8 text, one that
// is neither a group header, an entry, a comment nor blank, and every entry
// of a group whose header is broken (they would land in the group above).
// `skipped` receives their numbers, counted from 1.
std::string UsableLines(const std::string& bytes, std::vector<size_t>& skipped)
{
    std::string usable;
    bool brokenGroup = false;
    size_t number = 0;
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = std::min(bytes.find('\n', start), bytes.size());
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        ++number;
        const size_t first = line.find_first_not_of(" \t");
        const char lead = first == std::string::npos ? '\0' : line[first];
        const wxString text = wxString::FromUTF8(line.data(), line.size());
        bool usableLine = false;
        if (lead == '[') {
            brokenGroup = text.empty() || !IsGroupHeader(text.Mid(first));
            usableLine = !brokenGroup;
        } else if (lead == '\0' || lead == '\r' || lead == ';' || lead == '#') {
            usableLine = true;
        } else {
            usableLine = !brokenGroup && !text.empty() && text.Contains("=");
        }
        if (usableLine)
            usable += line + "\n";
        else
            skipped.push_back(number);
    }
    return usable;
}

bool ReadBytes(const wxString& path, std::string& bytes)
{
    wxFFile in(path, "rb");
    wxString text;
    if (!in.IsOpened() || !in.ReadAll(&text, wxConvISO8859_1))
        return false;
    bytes = std::string(text.To8BitData());
    return true;
}

wxString Numbers(const std::vector<size_t>& numbers)
{
    wxString text;
    for (size_t number : numbers)
        text << (text.empty() ? "" : ", ") << number;
    return text;
}

}  // namespace

// Keeps the writers of one store, in this program and in others, from
// interleaving their read-change-save: an exclusive lock on "<store>.lock",
// held until the store is saved. The store itself is replaced by a rename at
// every save, so its own file could not carry the lock.
class FileRegistry::WriterLock {
public:
    explicit WriterLock(const wxString& store)
    {
        const wxString path = store + ".lock";
        const wxString folder = wxFileName(store).GetPath();
        if (!folder.empty() && !wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL)) {
            wxLogError("FileRegistry: cannot create the folder '%s'", folder);
            return;
        }
        fd_ = open(path.fn_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        int result = fd_ < 0 ? -1 : 0;
        while (fd_ >= 0 && (result = flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (result != 0) {
            wxLogError("FileRegistry: cannot lock '%s': %s", path, std::strerror(errno));
            Release();
        }
    }
    ~WriterLock() { Release(); }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    bool IsHeld() const { return fd_ >= 0; }

private:
    void Release()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
};

// Where a value lives in the file.
struct FileRegistry::Location {
    bool valid = false;
    bool runValue = false;
    wxString group;  // "/HKLM/Software/..."
    wxString entry;  // the value's name as the file spells it

    Location(wxFileConfig& config, const wxString& key, const wxString& name)
    {
        wxArrayString parts;
        if (!SplitKey(key, parts) || !ValidName(name))
            return;
        config.SetPath("/");
        bool exists = true;
        for (const wxString& part : parts) {
            group << "/" << (exists ? Existing(config, part, false) : part);
            exists = exists && config.HasGroup(group);
            if (exists)
                config.SetPath(group);
        }
        entry = exists ? Existing(config, name, true) : name;
        config.SetPath("/");
        runValue = IsRunKey(parts);
        valid = true;
    }

    wxString Path() const { return group + "/" + entry; }
};

FileRegistry::FileRegistry(const wxString& file, const wxString& autostartFolder)
    : file_(file), autostart_(autostartFolder)
{
}

FileRegistry::~FileRegistry() = default;

std::unique_ptr<wxFileConfig> FileRegistry::Load()
{
    const wxString aside = file_ + ".unreadable";
    if (wxFileName::DirExists(file_)) {
        std::error_code error;
        std::filesystem::rename(file_.fn_str().data(), aside.fn_str().data(), error);
        if (error) {
            wxLogError("FileRegistry::Load: '%s' is a folder, not the store, and cannot be moved aside: %s", file_,
                       error.message());
            return nullptr;
        }
        wxLogError("FileRegistry::Load: '%s' is a folder, not the store; moved to '%s', starting empty", file_, aside);
    }
    std::string bytes;
    if (wxFileName::FileExists(file_)) {
        std::string stored;
        if (!ReadBytes(file_, stored)) {
            wxLogError("FileRegistry::Load: cannot read '%s'", file_);
            return nullptr;
        }
        std::vector<size_t> skipped;
        bytes = UsableLines(stored, skipped);
        // The damaged file is kept once, and reported once, however often
        // the store is read before a write replaces it.
        std::string kept;
        if (!skipped.empty() && !(wxFileName::FileExists(aside) && ReadBytes(aside, kept) && kept == stored)) {
            wxString error;
            wxLogWarning("FileRegistry::Load: line %s of '%s' cannot be read and is skipped; the file is kept as '%s'",
                         Numbers(skipped), file_, aside);
            if (!WriteFileAtomically(aside, stored, 0600, &error))
                wxLogError("FileRegistry::Load: %s", error);
        }
    }
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    auto config = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
    config->SetExpandEnvVars(false);
    return config;
}

bool FileRegistry::Save(wxFileConfig& config)
{
    wxMemoryOutputStream stream;
    if (!config.Save(stream, wxConvUTF8)) {
        wxLogError("FileRegistry::Save: cannot format '%s'", file_);
        return false;
    }
    const size_t size = stream.GetOutputStreamBuffer()->GetIntPosition();
    const std::string bytes(static_cast<const char*>(stream.GetOutputStreamBuffer()->GetBufferStart()), size);
    wxString error;
    if (!WriteFileAtomically(file_, bytes, 0644, &error)) {
        wxLogError("FileRegistry::Save: %s", error);
        return false;
    }
    return true;
}

bool FileRegistry::Find(const wxString& key, const wxString& name, wxString& value)
{
    std::lock_guard<std::mutex> guard(lock_);
    std::unique_ptr<wxFileConfig> config = Load();
    if (!config)
        return false;
    const Location where(*config, key, name);
    return where.valid && config->Read(where.Path(), &value);
}

bool FileRegistry::HasValue(const wxString& key, const wxString& name)
{
    wxString ignored;
    return Find(key, name, ignored);
}

bool FileRegistry::ReadString(const wxString& key, const wxString& name, wxString& value)
{
    wxString text;
    if (!Find(key, name, text))
        return false;
    value = text;
    return true;
}

bool FileRegistry::ReadLong(const wxString& key, const wxString& name, long& value)
{
    wxString text;
    long number = 0;
    if (!Find(key, name, text) || !text.ToCLong(&number))
        return false;
    value = number;
    return true;
}

bool FileRegistry::WriteString(const wxString& key, const wxString& name, const wxString& value)
{
    std::lock_guard<std::mutex> guard(lock_);
    const WriterLock writer(file_);
    std::unique_ptr<wxFileConfig> config = writer.IsHeld() ? Load() : nullptr;
    if (!config)
        return false;
    const Location where(*config, key, name);
    if (!where.valid) {
        wxLogError("FileRegistry::WriteString: '%s' in '%s' cannot be stored", name, key);
        return false;
    }
    if (!config->Write(where.Path(), value) || !Save(*config))
        return false;
    return !where.runValue || autostart_.Write(where.entry, value);
}

bool FileRegistry::WriteLong(const wxString& key, const wxString& name, long value)
{
    return WriteString(key, name, wxString::Format("%ld", value));
}

bool FileRegistry::DeleteValue(const wxString& key, const wxString& name)
{
    std::lock_guard<std::mutex> guard(lock_);
    const WriterLock writer(file_);
    std::unique_ptr<wxFileConfig> config = writer.IsHeld() ? Load() : nullptr;
    if (!config)
        return false;
    const Location where(*config, key, name);
    if (!where.valid)
        return true;
    bool ok = true;
    if (config->HasEntry(where.Path()))
        ok = config->DeleteEntry(where.Path(), false) && Save(*config);
    if (where.runValue)
        ok = autostart_.Remove(where.entry) && ok;
    return ok;
}

}  // namespace platform

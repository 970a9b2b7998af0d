#pragma once
// The key texts of the system, read from the installation's key file.
//
// Key 2 is the pass phrase and key 3 the salt of the encrypted scenario
// files; key 4 signs every signed XML file. They are a setting of the
// installation, never compiled in: "%BENCHMARK_DIR%/Config/keys" holds
// exactly three lines, each of exactly 32 lower-case letters a-z:
//
//     line 1: key 2
//     line 2: key 3
//     line 3: key 4
//
// A final line feed is optional; nothing else (no blank lines, comments or
// carriage returns) is allowed. Every program of an installation reads the
// same file, so they agree on the keys. Key texts are never logged.

#include <wx/string.h>

class KeyFile {
public:
    static constexpr int kFirstKey = 2;
    static constexpr int kLastKey = 4;
    static constexpr size_t kKeyLength = 32;

    // "%BENCHMARK_DIR%/Config/keys", expanded.
    static wxString DefaultPath();
    // True for 32 lower-case letters a-z.
    static bool IsValidKey(const wxString& key);

    // Reads and checks the whole file; on failure GetError tells why (the
    // file and the line, never the content) and no key is kept.
    bool Read(const wxString& path);
    const wxString& GetError() const { return error_; }
    // Key 2, 3 or 4 after a successful Read; empty otherwise.
    wxString GetKey(int number) const;

private:
    bool Fail(const wxString& reason);

    wxString path_;
    wxString keys_[kLastKey - kFirstKey + 1];
    wxString error_;
};

// Key 2, 3 or 4 of the installation's key file; the empty text, with an
// error logged, when the file is missing or malformed or the number is not a key.
wxString GetKey(int number);

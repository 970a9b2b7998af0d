// tw-install-tool: prepares the files of an installation folder with the keys
// of an installation's key file, exactly as the programs will check them.
//
//   tw-install-tool sign <key file> <xml file>
//       Signs the whole document in place with key 4, as the programs sign
//       and verify aggregation and scenario files. The file is read with
//       validation against the schema it names (looked up as the programs do,
//       so BENCHMARK_DIR decides where), and a file that names no schema is
//       refused: the programs could not check it either. A symbolic link is
//       signed through: its target is replaced, and the link stays a link.
//       A file that cannot be read is named with the parser's reason, never
//       with its text (it may be any file).
//   tw-install-tool encrypt <key file> <input> <output>
//       Encrypts a file with keys 2 and 3, so that the harness can decrypt it
//       in place before a run. The output is replaced only when all went well.
//
// Exit status: 0 done, 1 failed (with a message on stderr), 2 wrong usage.

#include "core/ConfigFile.h"
#include "core/Crypto.h"
#include "core/KeyFile.h"
#include "core/Xml2Schema.h"

#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <filesystem>
#include <vector>

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr int kPassPhraseKey = 2;
constexpr int kSaltKey = 3;
constexpr int kSignatureKey = 4;

// Reads the key file and checks that the file to work on exists.
bool Prepare(const wxString& keyPath, const wxString& input, KeyFile& keys)
{
    if (!keys.Read(keyPath)) {
        wxLogError("%s", keys.GetError());
        return false;
    }
    if (!wxFileExists(input)) {
        wxLogError("%s does not exist", input);
        return false;
    }
    return true;
}

// The file a path leads to through its symbolic links; the path itself when
// that cannot be resolved (it is then refused as missing).
wxString ThroughLinks(const wxString& path)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path.fn_str().data(), error);
    return error ? path : wxString(target.c_str(), *wxConvFileName);
}

int Sign(const wxString& keyPath, const wxString& given)
{
    KeyFile keys;
    if (!Prepare(keyPath, given, keys))
        return kFailed;
    const wxString fileName = ThroughLinks(given);
    ConfigFile file;
    if (!file.Read(fileName, wxString())) {
        wxLogError("%s is not well formed or breaks its schema", fileName);
        return kFailed;
    }
    if (!Xml2Schema(*file.GetDocument()).HasSchema()) {
        wxLogError("%s names no schema (xsi:schemaLocation on its root element)", fileName);
        return kFailed;
    }
    if (!file.Sign(keys.GetKey(kSignatureKey), wxString()) || !file.Save(fileName)) {
        wxLogError("%s could not be signed", fileName);
        return kFailed;
    }
    return kDone;
}

int Encrypt(const wxString& keyPath, const wxString& input, const wxString& output)
{
    KeyFile keys;
    if (!Prepare(keyPath, input, keys))
        return kFailed;
    if (!EncryptFile(input, output, keys.GetKey(kPassPhraseKey), keys.GetKey(kSaltKey))) {
        wxLogError("%s could not be encrypted into %s", input, output);
        return kFailed;
    }
    return kDone;
}

int Usage()
{
    wxLogError("usage: tw-install-tool sign <key file> <xml file>\n"
               "       tw-install-tool encrypt <key file> <input> <output>");
    return kUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return kFailed;
    delete wxLog::SetActiveTarget(new wxLogStderr());
    wxLog::DisableTimestamp();
    // Reading, validating and signing report their reasons at verbose level.
    wxLog::SetVerbose(true);

    std::vector<wxString> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i], *wxConvFileName);

    if (args.size() == 3 && args[0] == "sign")
        return Sign(args[1], args[2]);
    if (args.size() == 4 && args[0] == "encrypt")
        return Encrypt(args[1], args[2], args[3]);
    return Usage();
}

// Signs or verifies one result file as the runner and the result browser do:
// read with schema validation, then the data element signed (and the file
// saved atomically) or its signature checked with key 4 of the installation
// that BENCHMARK_DIR names. Exit 0 when it worked, 1 when not.
//
//   bench-sign-verify sign|verify <result file>

#include "core/ConfigFile.h"
#include "core/KeyFile.h"

#include <wx/init.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (argc != 3 || (std::strcmp(argv[1], "sign") != 0 && std::strcmp(argv[1], "verify") != 0)) {
        std::fprintf(stderr, "usage: bench-sign-verify sign|verify <result file>\n");
        return 2;
    }
    const wxString file = wxString::FromUTF8(argv[2]);
    const wxString key = GetKey(4);
    constexpr const char* kSigned = "/results/data";
    bool ok = false;
    if (std::strcmp(argv[1], "sign") == 0) {
        ok = SignXmlFile(file, key, kSigned, "results");
    } else {
        ConfigFile result;
        ok = result.Read(file, "results") && result.CheckSig(key, kSigned);
    }
    if (!ok)
        std::fprintf(stderr, "bench-sign-verify: %s failed for %s\n", argv[1], argv[2]);
    return ok ? 0 : 1;
}

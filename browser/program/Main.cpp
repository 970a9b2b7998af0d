// Entry point of "Tidewell 2014 Result Browser".
#include "browser/ResultBrowserApp.h"
#include "platform/ProgramArguments.h"

#include <cstdio>

wxIMPLEMENT_APP_NO_MAIN(ResultBrowserApp);

int main(int argc, char** argv)
{
    // The result files it is given are named in UTF-8 whatever the locale.
    platform::ProgramArguments args(argc, argv);
    if (!args.Problem().empty()) {
        std::fprintf(stderr, "%s\n", static_cast<const char*>(args.Problem().utf8_str()));
        return 1;
    }
    return wxEntry(args.Count(), args.Values());
}

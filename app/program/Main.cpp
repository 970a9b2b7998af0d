// The entry point of "Tidewell 2014".
#include "app/NoDisplayStart.h"
#include "app/StandAloneApp.h"

#include <cstdio>

wxIMPLEMENT_APP_NO_MAIN(StandAloneApp);

int main(int argc, char** argv)
{
    wxArrayString args;
    for (int i = 0; i < argc; ++i)
        args.Add(wxString(argv[i], wxConvWhateverWorks));
    // Read before the toolkit starts, which it cannot without a display.
    if (!nodisplay::DisplayNamed(args)) {
        wxString answer;
        if (const std::optional<int> code = nodisplay::AnswerCommandLine(args, answer)) {
            std::fprintf(stderr, "%s\n", static_cast<const char*>(answer.utf8_str()));
            return *code;
        }
    }
    return wxEntry(argc, argv);
}

// The entry point of "Tidewell 2014".
#include "app/CommandLine.h"
#include "app/NoDisplayStart.h"
#include "app/StandAloneApp.h"
#include "platform/ProgramArguments.h"

#include <cstdio>

// Registers StandAloneApp without defining main, so the main below can check the arguments before
// wxEntry starts the toolkit.
wxIMPLEMENT_APP_NO_MAIN(StandAloneApp);

int main(int argc, char** argv)
{
    platform::ProgramArguments args(argc, argv);
    if (!args.Problem().empty()) {
        std::fprintf(stderr, "%s\n", static_cast<const char*>(args.Problem().utf8_str()));
        // Arguments that cannot be read end the program with the command line's wrong-use code.
        return CommandLine::kWrongExitCode;
    }
    // Read before the toolkit starts, which it cannot without a display.
    if (!nodisplay::DisplayNamed(args.Texts())) {
        wxString answer;
        // When AnswerCommandLine gives a code, its answer is printed and the program ends with
        // that code before the toolkit starts.
        if (const std::optional<int> code = nodisplay::AnswerCommandLine(args.Texts(), answer)) {
            std::fprintf(stderr, "%s\n", static_cast<const char*>(answer.utf8_str()));
            return *code;
        }
    }
    return wxEntry(args.Count(), args.Values());
}

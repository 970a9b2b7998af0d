/*
 * Decides, before the toolkit starts, whether a display is available, and answers the command line
 * without a window when there is none. Only the answer text and its exit code are kept from that
 * parse.
 */
#include "app/NoDisplayStart.h"

#include "app/CommandLine.h"
#include "controller/ControllerState.h"
#include "platform/Environment.h"

namespace nodisplay {

bool DisplayNamed(const wxArrayString& args)
{
    for (const wxString& arg : args) {
        // Both forms of the toolkit's option are accepted: "--display" followed by a separate
        // value, and "--display=value".
        if (arg == "--display" || arg.StartsWith("--display="))
            return true;
    }
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        // A variable that is set but empty counts as naming no display.
        wxString value;
        if (platform::GetEnv(name, &value) && !value.empty())
            return true;
    }
    return false;
}

std::optional<int> AnswerCommandLine(const wxArrayString& args, wxString& answer)
{
    // Only read here: the start that goes on reads it again into its state.
    ControllerState scratch;
    CommandLine commandLine;
    // A parse that succeeds means the start goes on; only a usage request or a wrong option leaves
    // an answer to print.
    if (commandLine.Parse(&scratch, args))
        return std::nullopt;
    answer = commandLine.GetAnswer();
    return commandLine.GetAnswerExitCode();
}

}  // namespace nodisplay

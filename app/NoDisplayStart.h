#pragma once
// A start of "Tidewell 2014" where no display is named (a terminal reached
// over ssh, a console): the toolkit cannot start there, and would end the
// program with its own error before the command line is read. Asking for the
// usage and a wrong option need no window, so they are answered first, as
// on any terminal.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <optional>

namespace nodisplay {

// Whether a display the toolkit could open is named: in the environment
// (X11 or Wayland), or with the toolkit's own --display option in `args`.
bool DisplayNamed(const wxArrayString& args);

// The exit code of a start without a display whose command line (`args`,
// args[0] the program) asks for the usage or is wrong, with the text it
// answers in `answer`; none when the start goes on to the toolkit.
std::optional<int> AnswerCommandLine(const wxArrayString& args, wxString& answer);

}  // namespace nodisplay

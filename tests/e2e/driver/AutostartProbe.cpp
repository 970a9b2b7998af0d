// A program for the autostart folder of a simulated notebook in the tests:
// notes each start in a file, then on its first start takes the machine
// down the way the system's programs do (through the platform's power).
//
//   autostart-probe <notes file> reboot|poweroff|always-reboot|stay
#include "platform/Platform.h"

#include <wx/ffile.h>
#include <wx/init.h>
#include <wx/textfile.h>

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (argc != 3 || !initializer.IsOk())
        return 2;
    const wxString notes = wxString::FromUTF8(argv[1]);
    const wxString what = wxString::FromUTF8(argv[2]);
    wxTextFile previous;
    const bool firstStart = !wxFileExists(notes) || (previous.Open(notes) && previous.GetLineCount() == 0);
    wxFFile file(notes, "a");
    file.Write("started by " + platform::SimulatedMachineFolder() + "\n");
    file.Close();
    wxString why;
    if (what == "always-reboot" || (firstStart && what == "reboot"))
        return platform::Power().Reboot(why) ? 0 : 1;
    if (firstStart && what == "poweroff")
        return platform::Power().PowerOff(why) ? 0 : 1;
    return 0;
}

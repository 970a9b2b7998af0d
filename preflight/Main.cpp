// "Tidewell 2014 Preflight", the installation's settings program (bin/Preflight).
//
//   Preflight                  the window to choose the optional settings
//   Preflight -p <config file> applies the settings unattended: exit 0 when
//                              the machine must restart, 15 when not, 1 on failure
//   Preflight --restore        puts back what the settings changed (exit 0, 1 on failure)
//   Preflight --check          whether what the settings set is still in place
//                              (exit 0; 1, with a "lost:" line for each one gone)
//
// The unattended forms need no display.

#include "core/Utils.h"
#include "platform/ProgramArguments.h"
#include "preflight/Preflight.h"
#include "preflight/PreflightFrame.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cstdio>

namespace {

constexpr const char* kUsage =
    "usage: Preflight                    choose the optional settings\n"
    "       Preflight -p <config file>   apply the settings (exit 0: restart needed, 15: done)\n"
    "       Preflight --restore          put the changed settings back\n"
    "       Preflight --check            check that the settings are still in place (exit 0: they are)\n";

// The installation folder; call it once StartProblem() is empty.
wxString InstallationFolder()
{
    return ExpandEnvVars("%BENCHMARK_DIR%");
}

class PreflightApp : public wxApp {
public:
    bool OnInit() override
    {
        const wxString problem = StartProblem();
        if (!problem.empty()) {
            wxMessageBox(problem, GetProductName() + " Preflight", wxOK | wxICON_ERROR);
            return false;
        }
        const wxString notice = RootNotice("Preflight");
        if (!notice.empty())
            wxMessageBox(notice, GetProductName() + " Preflight", wxOK | wxICON_WARNING);
        (new preflight::PreflightFrame(preflight::Installation{InstallationFolder()}, GetProductName()))->Show();
        return true;
    }
};

void PrintError(const wxString& text)
{
    std::fprintf(stderr, "Preflight: %s\n", static_cast<const char*>(text.utf8_str()));
}

int RunUnattended(const wxArrayString& args)
{
    wxApp::SetInstance(new wxAppConsole());
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "Preflight: cannot initialise\n");
        return preflight::kExitFailed;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr());
    const wxString notice = RootNotice("Preflight");
    if (!notice.empty())
        std::fprintf(stderr, "%s\n", static_cast<const char*>(notice.utf8_str()));
    const bool apply = args[1] == "-p" && args.size() == 3;
    const bool restore = args[1] == "--restore" && args.size() == 2;
    const bool check = args[1] == "--check" && args.size() == 2;
    if (!apply && !restore && !check) {
        std::fputs(kUsage, stderr);
        return preflight::kExitUsage;
    }
    const wxString problem = StartProblem();
    if (!problem.empty()) {
        PrintError(problem);
        return preflight::kExitFailed;
    }
    preflight::Preflight program(preflight::Installation{InstallationFolder()});
    if (check)
        return program.Check();
    return apply ? program.Apply(args[2]) : program.Restore();
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(PreflightApp);

int main(int argc, char** argv)
{
    platform::ProgramArguments args(argc, argv);
    if (!args.Problem().empty()) {
        PrintError(args.Problem());
        return preflight::kExitUsage;
    }
    if (argc > 1 && (args.Texts()[1] == "-h" || args.Texts()[1] == "--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 1)
        return RunUnattended(args.Texts());
    return wxEntry(args.Count(), args.Values());
}

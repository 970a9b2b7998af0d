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
#include "preflight/Preflight.h"
#include "preflight/PreflightFrame.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "usage: Preflight                    choose the optional settings\n"
    "       Preflight -p <config file>   apply the settings (exit 0: restart needed, 15: done)\n"
    "       Preflight --restore          put the changed settings back\n"
    "       Preflight --check            check that the settings are still in place (exit 0: they are)\n";

// The installation folder, or the empty text when BENCHMARK_DIR is not set.
wxString InstallationFolder()
{
    const wxString root = ExpandEnvVars("%BENCHMARK_DIR%");
    return root.empty() || root.Contains("%") ? wxString() : root;
}

class PreflightApp : public wxApp {
public:
    bool OnInit() override
    {
        const wxString root = InstallationFolder();
        if (root.empty()) {
            wxMessageBox("BENCHMARK_DIR is not set: the installation folder is unknown.",
                         GetProductName() + " Preflight", wxOK | wxICON_ERROR);
            return false;
        }
        const wxString notice = RootNotice("Preflight");
        if (!notice.empty())
            wxMessageBox(notice, GetProductName() + " Preflight", wxOK | wxICON_WARNING);
        (new preflight::PreflightFrame(preflight::Installation{root}, GetProductName()))->Show();
        return true;
    }
};

int RunUnattended(int argc, char** argv)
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
    const bool apply = std::strcmp(argv[1], "-p") == 0 && argc == 3;
    const bool restore = std::strcmp(argv[1], "--restore") == 0 && argc == 2;
    const bool check = std::strcmp(argv[1], "--check") == 0 && argc == 2;
    if (!apply && !restore && !check) {
        std::fputs(kUsage, stderr);
        return preflight::kExitUsage;
    }
    const wxString root = InstallationFolder();
    if (root.empty()) {
        std::fprintf(stderr, "Preflight: BENCHMARK_DIR is not set: the installation folder is unknown\n");
        return preflight::kExitFailed;
    }
    preflight::Preflight program(preflight::Installation{root});
    if (check)
        return program.Check();
    return apply ? program.Apply(wxString::FromUTF8(argv[2])) : program.Restore();
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(PreflightApp);

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 1)
        return RunUnattended(argc, argv);
    return wxEntry(argc, argv);
}

#pragma once
// The command line of "Tidewell 2014": its options become settings of the
// controller state and the scenario choice of the run definition, and the
// whole line is kept as text for the result file. Options are written with
// "-" or "/". A project name starts the run unattended.
//
//   -p <name>  project        -i <n>   iterations     -s <id>  scenario
//   -a <addr>  ipaddress      -u <x>   idlemult       -d  debug
//   -nc noconditioning        -np noprocessIdleTask   -h  help
//   -v  verbose               -t  noautoconfig        -f  nosysinfo
//   -b  nobattery
//
// nobattery, nosysinfo and idlemult act only together with debug (start-up
// resets them otherwise). A remote harness (-a) is named by its IP address.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

class Aggregation;
class ControllerState;
class wxCmdLineParser;

class CommandLine {
public:
    // The exit code of a start that ends for its command line: a wrong
    // option or scenario.
    static constexpr int kWrongExitCode = 2;

    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Takes the options of `args` (args[0] is the program) into the state.
    // False for an unknown option, a missing or bad value, the help switch
    // or no state; GetError then says why (empty for help).
    bool Parse(ControllerState* state, const wxArrayString& args);
    // Selects the group the scenario option names (and the required groups
    // unless in debug mode). False, with GetError, for an unknown name or
    // more than one.
    bool SelectGroups(Aggregation& aggregation, bool debug);

    // The usage text of the option table.
    wxString GetUsage() const;
    // After a failed Parse: what the start answers (the usage, after the
    // error when there is one) and the exit code it ends with (0 for the
    // help switch).
    wxString GetAnswer() const;
    int GetAnswerExitCode() const;
    const wxString& GetError() const { return error_; }
    bool IsAutoStart() const { return autoStart_; }
    // Every argument after the program, each followed by one blank.
    const wxString& GetCommandLine() const { return commandLine_; }

private:
    bool Fail(const wxString& error);
    bool TakeOptions(ControllerState& state);

    std::unique_ptr<wxCmdLineParser> parser_;
    bool autoStart_ = false;
    wxString commandLine_;
    wxString error_;
};

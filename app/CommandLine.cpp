/*
 * Parses the runner's arguments with a wxCmdLineParser over a fixed option table and copies what
 * it finds into a ControllerState. A second step, SelectGroups, reuses the same parser to mark the
 * requested scenario group in an Aggregation. Parse must come first: without it SelectGroups finds
 * no parser and selects nothing. Each failure is recorded in error_, which GetAnswer and
 * GetAnswerExitCode turn into the text and exit code of a failed start. While parsing, the
 * toolkit's message output is swapped for a collector, so the parser's complaints become error
 * text rather than a message box.
 */
#include "app/CommandLine.h"

#include "app/ProjectName.h"
#include "controller/Aggregation.h"
#include "controller/ControllerState.h"
#include "core/NumberText.h"
#include "core/Utils.h"
#include "harness/CommandLine.h"

#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/msgout.h>

#include <cmath>
#include <vector>

namespace {

// Short and long names of each option; the last entry ends the table for the parser, and the same
// table also drives GetUsage.
const wxCmdLineEntryDesc kOptions[] = {
    {wxCMD_LINE_OPTION, "p", "project", "Specify project name", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "i", "iterations", "Specify number of iterations", wxCMD_LINE_VAL_NUMBER,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "s", "scenario", "Specify which scenario to run.\n\t\t\tValid scenarios are: OP and MC",
     wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "d", "debug", "\tTurn on debug mode", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "nc", "noconditioning", "Disable system conditioning", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "np", "noprocessIdleTask", "Disable Process Idle Tasks", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "h", "help", "\tDisplays this help", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "v", "verbose", "\tTurn on verbose log messages", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "t", "noautoconfig", "Turn off auto config tool", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "f", "nosysinfo", "\tTurn off system information", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, "a", "ipaddress", "Specify ip address for a remote\n\t\t\tconnection", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "b", "nobattery", "\tTurn off battery check and\n\t\t\tmeasurements", wxCMD_LINE_VAL_NONE,
     0},
    {wxCMD_LINE_OPTION, "u", "idlemult", "Set the idle multiplier\n", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

// The parser prints its complaints through the message output, which in the
// program is a message box; while it parses they are collected instead.
class CollectedOutput : public wxMessageOutput {
public:
    // Installs itself as the message output on construction and puts back the one it replaced on
    // destruction, so the swap lasts exactly one scope.
    CollectedOutput() : previous_(wxMessageOutput::Set(this)) {}
    ~CollectedOutput() override { wxMessageOutput::Set(previous_); }
    void Output(const wxString& text) override { text_ << text; }
    wxString Text() const { return wxString(text_).Trim(); }

private:
    wxMessageOutput* previous_;
    wxString text_;
};

// The multiplier from the leading characters of the value (0 without a
// number); a negative value or one that is not a number gives 1.
double ReadIdleMultiplier(const wxString& value)
{
    double read = 0.0;
    numbertext::ToDouble(value, read);
    // A reading that is not finite is treated like a negative one; "2.5" stays 2.5.
    return std::isfinite(read) && read >= 0.0 ? read : 1.0;
}

// Joins the ids of the non-null groups with ", ", giving for example "Valid options are: OP, MC"
// for the scenario errors.
wxString ValidNames(const GroupItemList& groups)
{
    wxString names;
    for (const GroupItem* group : groups) {
        if (group)
            names << (names.empty() ? "" : ", ") << group->GetId();
    }
    return "Valid options are: " + names;
}

}  // namespace

CommandLine::CommandLine() = default;
CommandLine::~CommandLine() = default;

// Records the reason and returns false, so that each check can end with return Fail(...).
bool CommandLine::Fail(const wxString& error)
{
    error_ = error;
    return false;
}

bool CommandLine::Parse(ControllerState* state, const wxArrayString& args)
{
    // Cleared first, so nothing from an earlier call survives into this one.
    error_.clear();
    commandLine_.clear();
    for (size_t i = 1; i < args.size(); ++i)
        commandLine_ << args[i] << " ";
    // Only the first call builds the parser; later calls parse again the arguments it was built
    // with, while commandLine_ reflects the newest args.
    if (!parser_) {
        // The parser copies the arguments at once.
        std::vector<wxChar*> pointers;
        for (const wxString& arg : args)
            pointers.push_back(const_cast<wxChar*>(arg.wc_str()));
        pointers.push_back(nullptr);
        parser_ = std::make_unique<wxCmdLineParser>(kOptions, static_cast<int>(args.size()), pointers.data());
        parser_->SetSwitchChars("-/");
    }
    // A null state fails before anything is parsed.
    if (!state)
        return Fail("CommandLine::Parse: no controller state");
    int parsed = 0;
    wxString complaint;
    {
        CollectedOutput output;
        // Parse(false) gives 0 on success, -1 for the help switch and a positive value for errors;
        // the help case leaves the complaint empty, so GetAnswerExitCode reports 0.
        parsed = parser_->Parse(false);
        complaint = output.Text();
    }
    if (parsed != 0)
        return Fail(complaint);
    return TakeOptions(*state);
}

// Applies the options in order; a failure part-way returns at once and leaves the settings already
// applied in the state.
bool CommandLine::TakeOptions(ControllerState& state)
{
    wxCmdLineParser& parser = *parser_;
    if (parser.Found("v"))
        state.SetVerbose(true);
    if (parser.Found("t"))
        state.SetNoAutoConfig(1);
    if (parser.Found("nc"))
        state.SetConditioningRun(false);
    if (parser.Found("np"))
        state.SetProcessIdleTask(false);
    if (parser.Found("d"))
        state.SetDebug(true);
    if (parser.Found("f"))
        state.SetNoSysInfo(true);
    wxString address;
    if (parser.Found("a", &address)) {
        // The controller connects to exactly this machine: a name that a
        // resolver could turn into another one is not taken.
        if (!IsIpLiteral(address))
            return Fail(wxString::Format("Invalid ip address for a remote connection: '%s'", address));
        state.SetLocal(false);
        state.SetIpAddress(address);
    } else {
        // Without -a the run is local, replacing any remote setting the state held before.
        state.SetLocal(true);
    }
    // Turning off the battery check also turns off continuous mode.
    if (parser.Found("b")) {
        state.SetBattery(false);
        state.SetContinuous(false);
    }
    wxString project;
    if (parser.Found("p", &project)) {
        const wxString problem = CheckProjectName(project);
        if (!problem.empty())
            return Fail(problem);
        // Set only after the name passes CheckProjectName, so a rejected name never starts a run.
        autoStart_ = true;
        state.SetProjectName(project);
    }
    long iterations = 0;
    if (parser.Found("i", &iterations)) {
        // For example -i 0 or -i 100001 fails, while -i 5 sets five iterations.
        if (iterations < 1 || iterations > 100000)
            return Fail(wxString::Format("Invalid number of iterations: %ld", iterations));
        state.SetIteration(static_cast<int>(iterations));
    }
    wxString multiplier;
    if (parser.Found("u", &multiplier)) {
        state.SetIdleMult(ReadIdleMultiplier(multiplier));
        wxLogVerbose("Idle multiplier set to %.1f", state.GetIdleMult());
    }
    // Read from the state as it stands after the options; when it is set, the retry count and wait
    // are zeroed whatever else the line said.
    if (state.GetNoReboot()) {
        state.SetRetryMax(0);
        state.SetRetryWait(0);
    }
    return true;
}

bool CommandLine::SelectGroups(Aggregation& aggregation, bool debug)
{
    const char* where = "CommandLine::SelectGroups";
    error_.clear();
    wxString value;
    // Without Parse, or without -s, nothing is selected and the call succeeds.
    if (!parser_ || !parser_->Found("s", &value))
        return true;
    // Empty names (",", "a,") name no group.
    wxArrayString requested;
    for (const wxString& name : SplitString(value, ",")) {
        if (!name.empty())
            requested.Add(name);
    }
    const GroupItemList groups = aggregation.GetGroups();
    const wxString valid = ValidNames(groups);
    // The checks run in order and only the first failing one sets the message: "-s ," gives the
    // empty-name error, "-s OP,XX" the unknown-name one, "-s OP,MC" the one-at-a-time one.
    if (requested.empty())
        error_ = "Invalid scenario specified: '" + value + "'\n\n" + valid;
    wxString unknown;
    for (const wxString& name : requested) {
        if (!FindGroupItem(groups, name))
            unknown << (unknown.empty() ? "" : ", ") << name;
    }
    if (error_.empty() && !unknown.empty())
        error_ = "Invalid scenario specified: " + unknown + "\n\n" + valid;
    if (error_.empty() && requested.size() > 1)
        error_ = "Only one scenario at a time may be run.\n\n" + valid;
    if (!error_.empty()) {
        wxLogError("%s", error_);
        return false;
    }
    // Required groups are forced on unless in debug mode, where they are treated like any other
    // group; a runnable group is selected only if its id equals the single requested name, and
    // every other group is cleared.
    for (GroupItem* group : groups) {
        if (!group)
            continue;
        if (group->IsRequired() && !debug) {
            group->SetSelected(true);
            wxLogVerbose("%s: Selecting required group '%s'", where, group->GetDisplayName());
        } else if (aggregation.IsGroupRunnable(group)) {
            group->SetSelected(group->GetId() == requested[0]);
        } else {
            group->SetSelected(false);
            wxLogVerbose("%s: Group '%s' not available", where, group->GetDisplayName());
        }
    }
    return true;
}

wxString CommandLine::GetUsage() const
{
    // Named by the product, not by the application object: the usage is
    // also given before there is one.
    const wxString program = GetProductName();
    wxChar* argv[] = {const_cast<wxChar*>(program.wc_str()), nullptr};
    // A parser of its own over just the program name, so the usage text does not depend on Parse
    // having run.
    wxCmdLineParser parser(kOptions, 1, argv);
    parser.SetSwitchChars("-/");
    return parser.GetUsageString();
}

wxString CommandLine::GetAnswer() const
{
    // For example a bad -i gives its error, a blank line, then the usage.
    return error_.empty() ? GetUsage() : error_ + "\n\n" + GetUsage();
}

int CommandLine::GetAnswerExitCode() const
{
    return error_.empty() ? 0 : kWrongExitCode;
}

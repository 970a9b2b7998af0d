// quillbox-log: the workload scripts' writer of the measurement log that
// libQuillbox.so reads (the file measurement.log in the bin folder, or the
// file named by TIDEWELL_MEASUREMENT_LOG).
//
//   quillbox-log measure <operation> <opid> <runtime>
//       MEASURE,<time>,<operation>,<opid>,<runtime>: one measured operation;
//       opid and runtime (milliseconds) are whole numbers from 0 to 2147483647.
//   quillbox-log error <source> <code> <message>...
//       ERROR,<time>,<source>,<code>,<message>: why a script failed; the
//       harness shows it as "<source> (<code>) <message>". The message words
//       are joined with blanks; commas and line breaks in them become ';' and
//       ' ', so that the record keeps its five fields.
//   quillbox-log append <kind> [<field>...]
//       A record of any other kind, its fields as given.
//   quillbox-log reset
//       Empties the log.
// <time> is the UTC time of writing (2014-05-01T12:00:00Z). Every record is
// written with one append under an exclusive lock of the log, so scripts that
// run at the same time never mix or lose lines.
//
// Who empties the log: a scenario's measurements belong to one pass of its
// "scripts" section, and the score is computed from all MEASURE records in the
// log when the section ends, so the first script of every "scripts" section
// runs "quillbox-log reset". A second iteration then starts from an empty log
// rather than failing on the operation ids of the first.
//
// Exit codes: 0 written, 1 the log could not be written, 2 bad command line.

#include "helpers/ProgramSupport.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int kWritten = 0;
constexpr int kWriteFailed = 1;
constexpr int kUsage = 2;

int Usage(const std::string& problem)
{
    std::fprintf(stderr,
                 "quillbox-log: %s\n"
                 "usage: quillbox-log measure <operation> <opid> <runtime>\n"
                 "       quillbox-log error <source> <code> <message>...\n"
                 "       quillbox-log append <kind> [<field>...]\n"
                 "       quillbox-log reset\n",
                 problem.c_str());
    return kUsage;
}

bool IsPlainField(const std::string& field)
{
    return field.find_first_of(",\r\n") == std::string::npos;
}

std::string PlainText(const std::string& text)
{
    std::string plain = text;
    for (char& c : plain) {
        if (c == ',')
            c = ';';
        else if (c == '\r' || c == '\n')
            c = ' ';
    }
    return plain;
}

std::string Join(const std::vector<std::string>& fields, char separator)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        line += fields[i];
    }
    return line;
}

int Write(const std::string& record)
{
    std::string error;
    if (!programs::AppendLine(programs::MeasurementLogPath(programs::ExecutableFolder()), record, error)) {
        std::fprintf(stderr, "quillbox-log: %s\n", error.c_str());
        return kWriteFailed;
    }
    return kWritten;
}

int Reset()
{
    const std::string path = programs::MeasurementLogPath(programs::ExecutableFolder());
    programs::UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (!fd.IsOpen() || flock(fd.Get(), LOCK_EX) != 0 || ftruncate(fd.Get(), 0) != 0 ||
        fdatasync(fd.Get()) != 0) {
        std::fprintf(stderr, "quillbox-log: cannot empty %s: %s\n", path.c_str(),
                     programs::ErrnoText().c_str());
        return kWriteFailed;
    }
    return kWritten;
}

int Measure(const std::vector<std::string>& args)
{
    if (args.size() != 3)
        return Usage("measure takes an operation, an operation id and a runtime");
    long long value = 0;
    if (args[0].empty() || !IsPlainField(args[0]))
        return Usage("the operation name must be a non-empty text without commas or line breaks");
    if (!programs::ParseInteger(args[1], 0, INT_MAX, value))
        return Usage("the operation id must be a whole number from 0 to 2147483647");
    if (!programs::ParseInteger(args[2], 0, INT_MAX, value))
        return Usage("the runtime must be a whole number of milliseconds from 0 to 2147483647");
    return Write(Join({"MEASURE", programs::UtcTimestamp(), args[0], args[1], args[2]}, ','));
}

int Error(const std::vector<std::string>& args)
{
    if (args.size() < 3)
        return Usage("error takes a source, a code and a message");
    long long code = 0;
    if (args[0].empty() || !IsPlainField(args[0]))
        return Usage("the source must be a non-empty text without commas or line breaks");
    if (!programs::ParseInteger(args[1], INT_MIN, INT_MAX, code))
        return Usage("the error code must be a whole number");
    const std::vector<std::string> words(args.begin() + 2, args.end());
    return Write(Join({"ERROR", programs::UtcTimestamp(), args[0], args[1], PlainText(Join(words, ' '))}, ','));
}

int Append(const std::vector<std::string>& args)
{
    if (args.empty() || args[0].empty())
        return Usage("append takes a record kind and its fields");
    for (const std::string& field : args) {
        if (!IsPlainField(field))
            return Usage("a field holds a comma or a line break: \"" + PlainText(field) + "\"");
    }
    return Write(Join(args, ','));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage("no command given");
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "measure")
        return Measure(args);
    if (command == "error")
        return Error(args);
    if (command == "append")
        return Append(args);
    if (command == "reset")
        return args.empty() ? Reset() : Usage("reset takes no arguments");
    return Usage("unknown command \"" + PlainText(command) + "\"");
}

#pragma once
// What the controller needs of a scenario file: the number of scripts of a
// section (for the run's totals and the running script count) and, for a
// run-scenario request, the document itself and the iterations a valid run
// needs. The controller and its aggregation read scenario files through one
// such source; by default the harness's scenario reader on the files the
// aggregation names, in tests a source of their own.

#include <wx/string.h>

struct ScenarioFacts {
    wxString document;      // the whole scenario document as formatted text
    int minIterations = 1;  // iterations a valid run needs
    int scriptCount = 0;    // scripts of the asked section
};

class IScenarioSource {
public:
    virtual ~IScenarioSource() = default;
    // Reads the scenario file (checking its signature when asked); false
    // when it cannot be read. A section the scenario does not know has no
    // scripts.
    virtual bool Read(const wxString& fileName, const wxString& section, bool verify, ScenarioFacts& facts) = 0;
};

// The scenario files on disk, read with the harness's scenario reader
// (environment references in the name expanded).
class ScenarioFileSource : public IScenarioSource {
public:
    bool Read(const wxString& fileName, const wxString& section, bool verify, ScenarioFacts& facts) override;
};

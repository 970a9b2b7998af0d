#pragma once
// What a scenario request needs of a scenario file. The harness's scenario
// reader provides it in the program; tests give their own.

#include <wx/string.h>

struct ScenarioRequestInfo {
    wxString document;      // the whole scenario document as formatted text
    int minIterations = 1;  // iterations a valid run needs
    int scriptCount = 0;    // scripts of the requested section
};

class IScenarioSource {
public:
    virtual ~IScenarioSource() = default;
    // Reads the scenario file (checking its signature when asked); false
    // when it cannot be read. An unknown section has no scripts.
    virtual bool ReadForRequest(const wxString& fileName, const wxString& section, bool verify,
                                ScenarioRequestInfo& info) = 0;
};

#include "controller/ScenarioSource.h"

#include "harness/Scenario.h"

#include <algorithm>

bool ScenarioFileSource::Read(const wxString& fileName, const wxString& section, bool verify, ScenarioFacts& facts)
{
    Scenario scenario;
    if (!scenario.Read(fileName, verify))
        return false;
    facts.document = scenario.GetDocument()->ToString(true);
    facts.minIterations = scenario.GetMinIters();
    // The scenario answers -1 for a section it does not know; such a step
    // runs no scripts, and a negative count would wind the totals back.
    facts.scriptCount = std::max(scenario.GetScriptCount(section), 0);
    return true;
}

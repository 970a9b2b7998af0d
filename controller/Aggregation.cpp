/*
 * Loads a signed aggregation XML document into owned group and step objects, then walks the steps
 * with a cursor across repeated passes over the iteration block. Parse reads the name, version and
 * automation fields, then the groups, then the steps. It must run in that order because each step
 * resolves its group attribute against the groups already parsed. Every step gets one flat index
 * in document order. Rewind or SeekMeasureItem places the cursor; NextMeasureItem then moves it
 * past steps of unselected groups. At the end of the list, or on leaving the iteration block, it
 * restarts at the first selectable iteration step for as long as HasMoreIterations allows.
 */
#include "controller/Aggregation.h"

#include "controller/AggregationKeywords.h"
#include "controller/SignedFileLog.h"
#include "core/NumberText.h"
#include "core/Utils.h"

#include <wx/log.h>

namespace {

constexpr const char* kRootName = "aggregation";
constexpr const char* kIterationElement = "iteration";

bool IsFlagSet(const Xml2Node& element, const char* name)
{
    // Only the exact text "true" sets a flag, so "True", "1" or a missing attribute all read as
    // false.
    return element.GetAttribute(name) == "true";
}

int IntAttribute(const Xml2Node& element, const char* name)
{
    return numbertext::LeadingInt(element.GetAttribute(name));
}

}  // namespace

Aggregation::Aggregation()
{
    // The root name matches the name passed to ReadSigned and the first element of every path that
    // Parse selects.
    GetDocument()->GetRoot().SetName(kRootName);
}

bool Aggregation::Read(const wxString& fileName, bool verify)
{
    static const ReadFailureTexts texts = {
        "%s: aggregation file %s does not exist",
        "%s: unable to read aggregation file %s",
        "%s: failed to validate aggregation signature",
        "%s: failed to parse aggregation file %s",
    };
    // The four messages follow the order of the failure cases: missing file, unreadable file, bad
    // signature, parse failure.
    return ReportRead(ReadSigned(fileName, kRootName, wxString(), verify), texts, "Aggregation::Read", fileName,
                      false);
}

bool Aggregation::Parse()
{
    Xml2Document* document = GetDocument();
    if (!document)
        return false;
    m_name = document->GetNodeContent("/aggregation/name");
    m_version = document->GetNodeContent("/aggregation/version");
    m_automation = document->GetNodeContent("/aggregation/automation");
    // Both parsers run even when the first one fails, so whatever could be parsed is kept and each
    // failure logs its own warning.
    bool ok = true;
    // Groups must be parsed before steps: MakeStep looks up group ids in m_groups, and in the
    // reverse order every step would get a null group and always be selectable.
    if (!ParseGroups()) {
        wxLogWarning("Failed to parse groups in aggregation file");
        ok = false;
    }
    if (!ParseMeasurements()) {
        wxLogWarning("Failed to parse measurements in aggregation file");
        ok = false;
    }
    return ok;
}

bool Aggregation::ParseGroups()
{
    // The old groups are freed here, so steps from an earlier parse hold stale group pointers
    // until ParseMeasurements replaces them; Parse always calls it next.
    m_groups.clear();
    const Xml2Node groups = GetDocument()->SelectNode("/aggregation/groups");
    // Without a groups element the list stays empty, and every step's group attribute then
    // resolves to null.
    if (!groups.IsValid())
        return false;
    for (Xml2Node child = groups.GetFirstChild(); child.IsValid(); child = child.GetNext()) {
        if (!child.IsElement() || child.GetName() != "group")
            continue;
        m_groups.push_back(std::make_unique<GroupItem>(
            child.GetAttribute("id"), child.GetAttribute("displayname"), child.GetAttribute("type"),
            IsFlagSet(child, "required"), IsFlagSet(child, "selected"), IsFlagSet(child, "overall")));
    }
    return true;
}

bool Aggregation::ParseMeasurements()
{
    m_steps.clear();
    // The cursor is reset because positions into the old step list mean nothing in the new one.
    m_cursor = kNone;
    m_lastPosition = kNone;
    const Xml2Node measure = GetDocument()->SelectNode("/aggregation/measure");
    if (!measure.IsValid())
        return false;
    // The index counts steps in document order across both blocks. For example, reboot,
    // iteration{scenario, idle}, off gives indices 0, 1, 2, 3, with 1 and 2 marked inIteration.
    int index = 0;
    for (Xml2Node child = measure.GetFirstChild(); child.IsValid(); child = child.GetNext()) {
        if (!child.IsElement())
            continue;
        // Any element other than iteration becomes a step, unknown names included, and its element
        // name becomes its keyword.
        if (child.GetName() != kIterationElement) {
            m_steps.push_back(MakeStep(child, index++, false));
            continue;
        }
        // The iteration element is not a step itself; only its direct element children are.
        for (Xml2Node step = child.GetFirstChild(); step.IsValid(); step = step.GetNext()) {
            if (step.IsElement())
                m_steps.push_back(MakeStep(step, index++, true));
        }
    }
    return true;
}

std::unique_ptr<MeasureItem> Aggregation::MakeStep(const Xml2Node& element, int index, bool inIteration) const
{
    auto step = std::make_unique<MeasureItem>();
    step->SetIndex(index);
    step->SetInIteration(inIteration);
    step->SetKeyword(element.GetName());
    step->SetValue(element.GetContent());
    step->SetSection(element.GetAttribute("section"));
    step->SetWaitTime(IntAttribute(element, "waittime"));
    step->SetMeasureTime(IntAttribute(element, "measuretime"));
    step->SetPreIdle(IntAttribute(element, "preidle"));
    step->SetPostIdle(IntAttribute(element, "postidle"));
    step->SetPollInterval(IntAttribute(element, "pollinterval"));
    // A step with no group attribute, or with an id that matches no group, keeps a null group and
    // so is always selectable.
    if (element.HasAttribute("group"))
        step->SetGroup(FindGroupItem(GetGroups(), element.GetAttribute("group")));
    return step;
}

GroupItemList Aggregation::GetGroups() const
{
    GroupItemList groups;
    groups.reserve(m_groups.size());
    for (const auto& group : m_groups)
        groups.push_back(group.get());
    return groups;
}

MeasureItem* Aggregation::At(Cursor cursor) const
{
    // Both kNone and any position past the end give null, and the walk functions rely on this
    // instead of checking bounds themselves.
    if (cursor < 0 || cursor >= static_cast<Cursor>(m_steps.size()))
        return nullptr;
    return m_steps[cursor].get();
}

void Aggregation::Rewind()
{
    m_cursor = m_steps.empty() ? kNone : 0;
    // For an empty list this gives -1, the same value as kNone.
    m_lastPosition = static_cast<Cursor>(m_steps.size()) - 1;
}

// The search matches the stored index, not the position. When no step has that index, the cursor
// is left where it was.
bool Aggregation::SeekMeasureItem(int index)
{
    for (size_t position = 0; position < m_steps.size(); ++position) {
        if (m_steps[position]->GetIndex() == index) {
            m_cursor = static_cast<Cursor>(position);
            m_lastPosition = static_cast<Cursor>(m_steps.size()) - 1;
            return true;
        }
    }
    return false;
}

MeasureItem* Aggregation::GetCurrentMeasureItem() const
{
    return At(m_cursor);
}

void Aggregation::SkipUnselectable()
{
    while (At(m_cursor) && !At(m_cursor)->IsSelectable())
        ++m_cursor;
    // A walk that runs past the last step ends at kNone, so later calls treat the walk as
    // finished.
    if (!At(m_cursor))
        m_cursor = kNone;
}

bool Aggregation::HasMoreIterations() const
{
    // A continuous run never runs out of passes. Otherwise, with count 3 and current set to 1, the
    // next three calls advance current to 2 and then 3, and the call after that finds 3 < 3 false.
    // With both values at their default of -1, the result is false.
    return m_continuous || m_currentIteration < m_iterationCount;
}

MeasureItem* Aggregation::FirstIterationItem()
{
    // Steps before the block are passed over, and the scan starts from position 0, not from the
    // cursor. With no selectable iteration step the cursor ends at kNone.
    Rewind();
    while (MeasureItem* step = At(m_cursor)) {
        if (step->IsInIteration() && step->IsSelectable())
            return step;
        ++m_cursor;
    }
    m_cursor = kNone;
    return nullptr;
}

// The first step of the next pass over the iteration block. A block with
// no selectable step ends the walk, also in a continuous run.
MeasureItem* Aggregation::NextIteration()
{
    if (!HasMoreIterations())
        return nullptr;
    // The pass counter goes up before the block is searched, even when the block turns out to have
    // no selectable step.
    ++m_currentIteration;
    return FirstIterationItem();
}

MeasureItem* Aggregation::NextMeasureItem(bool stay)
{
    const MeasureItem* previous = At(m_cursor);
    const bool previousInIteration = previous && previous->IsInIteration();
    // With an unset cursor nothing is advanced, SkipUnselectable keeps kNone, and the call falls
    // straight through to NextIteration.
    if (!stay && previous)
        ++m_cursor;
    SkipUnselectable();
    MeasureItem* step = At(m_cursor);
    if (!step)
        return NextIteration();
    // With reboot(0), scenario(1, it), idle(2, it), off(3) and the cursor on 2, the step reached
    // is off. Because idle was in the block, NextIteration runs and its result, possibly null, is
    // returned instead of off.
    if (!previousInIteration || step->IsInIteration())
        return step;
    // The walk has just left the iteration block.
    return NextIteration();
}

bool Aggregation::NavigateToLastCheckpoint()
{
    const wxString where = "Aggregation::NavigateToLastCheckpoint";
    wxLogVerbose("%s: look for last good checkpoint", where);
    const MeasureItem* current = At(m_cursor);
    // A retry needs a current step to walk back from.
    if (!current) {
        wxLogVerbose("%s: no checkpoints were found, unable to perform retry", where);
        return false;
    }
    const bool inIteration = current->IsInIteration();
    // The walk includes the current step and does not skip unselected steps, so a checkpoint in an
    // unselected group still counts. On failure the cursor stays where the walk stopped.
    for (;;) {
        const MeasureItem* step = At(m_cursor);
        if (m_cursor == 0) {
            wxLogVerbose("%s: no checkpoints were found", where);
            wxLogVerbose("%s: current measurement index %d", where, step->GetIndex());
        } else {
            wxLogVerbose("%s: retry measurement type is %s", where, step->GetKeyword());
        }
        // A retry never starts on the other side of the iteration block:
        // the iteration count would no longer match the steps taken.
        if (step->IsInIteration() != inIteration) {
            wxLogVerbose("%s: crossed iteration boundaries", where);
            return false;
        }
        if (step->GetKeyword() == StepKeyword::Checkpoint) {
            wxLogVerbose("%s: retry measurement index is %d", where, step->GetIndex());
            return true;
        }
        if (m_cursor == 0) {
            wxLogVerbose("%s: no checkpoints were found, unable to perform retry", where);
            return false;
        }
        --m_cursor;
    }
}

int Aggregation::GetTotalScripts(bool verify, bool extraPass) const
{
    int total = 0;
    for (const auto& step : m_steps) {
        // Only selectable scenario steps count. Steps of other keywords add nothing, even those
        // that WhySelectedGroupsCannotRun also reads.
        if (step->GetKeyword() != StepKeyword::Scenario || !step->IsSelectable())
            continue;
        ScenarioFacts facts;
        if (!m_scenarioSource->Read(step->GetValue(), step->GetSection(), verify, facts)) {
            wxLogVerbose("%s: failed to read scenario file %s", "Aggregation::GetTotalScripts", step->GetValue());
            // The first unreadable file ends the count, and the partial sum is discarded.
            return -1;
        }
        int count = facts.scriptCount;
        // For example, 4 scripts with 3 iterations and extraPass give 4 * (3 + 1) = 16; a step
        // outside the block adds its 4 once.
        if (step->IsInIteration())
            count *= m_iterationCount + (extraPass ? 1 : 0);
        total += count;
    }
    return total;
}

bool Aggregation::IsGroupRunnable(const GroupItem* group) const
{
    // A group with no steps counts as runnable. A null group tests the steps that have no group.
    for (const auto& step : m_steps) {
        if (step->GetGroup() == group && !step->IsRunnable())
            return false;
    }
    return true;
}

wxString Aggregation::WhySelectedGroupsCannotRun(bool verify) const
{
    // File checks come before the group check and cover every selectable step that reads a
    // scenario, groupless steps included. The first failure is the one reported.
    for (const auto& step : m_steps) {
        const wxString& keyword = step->GetKeyword();
        const bool readsScenario = keyword == StepKeyword::Scenario || keyword == StepKeyword::Security ||
                                   keyword == StepKeyword::Decrypt || keyword == StepKeyword::Encrypt;
        if (!readsScenario || !step->IsSelectable())
            continue;
        ScenarioFacts facts;
        if (!m_scenarioSource->Read(step->GetValue(), step->GetSection(), verify, facts))
            return wxString::Format(FileExists(step->GetValue()) ? "The scenario file %s cannot be read or does not verify"
                                                                 : "The scenario file %s is missing",
                                    ExpandEnvVars(step->GetValue()));
    }
    // Selected groups with a missing scenario file are not counted, so such a selection still
    // produces the message below. That message then lists every group that cannot run, whether
    // selected or not.
    if (m_groups.empty() || GetSelectedGroupCount() > 0)
        return wxString();
    wxString why = "No group of the run is selected";
    for (const auto& group : m_groups) {
        if (!IsGroupRunnable(group.get()))
            why << wxString::Format("; group '%s' is not available: a scenario file of it is missing",
                                    group->GetDisplayName());
    }
    return why;
}

int Aggregation::GetSelectedGroupCount() const
{
    int count = 0;
    for (const auto& group : m_groups) {
        if (group->IsSelected() && IsGroupRunnable(group.get()))
            ++count;
    }
    return count;
}

int Aggregation::LookupMessageType(const wxString& keyword)
{
    return AggregationKeywordMap::Lookup(keyword);
}

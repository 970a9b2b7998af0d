#pragma once
// The run definition (".agt"): its groups and steps, and the cursor that
// walks the steps over the iterations of a run.

#include "controller/AggregationItems.h"
#include "controller/ScenarioSource.h"
#include "core/ConfigFile.h"

#include <memory>

class Aggregation : public ConfigFile {
public:
    Aggregation();

    // Reads, verifies (when asked) and parses the file; false with a log
    // line when any step fails.
    bool Read(const wxString& fileName, bool verify);
    bool Parse() override;

    const wxString& GetName() const { return m_name; }
    const wxString& GetVersion() const { return m_version; }
    // The command line run at the end of a run.
    const wxString& GetAutomation() const { return m_automation; }

    // The groups, shared with this object (which keeps owning them).
    GroupItemList GetGroups() const;
    const MeasureItemList& GetMeasureItems() const { return m_steps; }

    // The cursor.
    void Rewind();
    bool SeekMeasureItem(int index);
    MeasureItem* GetCurrentMeasureItem() const;
    // The next step to send, or null at the end of the run. With `stay`
    // the step at the cursor itself is a candidate.
    MeasureItem* NextMeasureItem(bool stay);
    MeasureItem* FirstIterationItem();
    bool HasMoreIterations() const;
    // Moves the cursor back to the checkpoint from which a failed step is
    // retried; false when there is none within the same part of the run.
    bool NavigateToLastCheckpoint();

    int GetIterationCount() const { return m_iterationCount; }
    void SetIterationCount(int count) { m_iterationCount = count; }
    int GetCurrentIteration() const { return m_currentIteration; }
    void SetCurrentIteration(int iteration) { m_currentIteration = iteration; }
    bool GetContinuous() const { return m_continuous; }
    void SetContinuous(bool continuous) { m_continuous = continuous; }

    // Scripts of the selected scenario steps over the whole run (the
    // iteration block counted once per iteration, and once more with
    // `extraPass`); -1 when a scenario file cannot be read.
    int GetTotalScripts(bool verify, bool extraPass) const;
    // Selected groups whose steps can all run.
    int GetSelectedGroupCount() const;
    bool IsGroupRunnable(const GroupItem* group) const;
    // Why a run of the selected groups cannot start: a scenario file of
    // theirs missing, unreadable or (with `verify`) not verifying, or no
    // group selected at all; empty when it can start.
    wxString WhySelectedGroupsCannotRun(bool verify) const;

    // Where scenario files are read for script counts (by default from
    // disk); shared with the controller that runs this aggregation.
    void SetScenarioSource(std::shared_ptr<IScenarioSource> source) { m_scenarioSource = std::move(source); }

    static int LookupMessageType(const wxString& keyword);

private:
    using Cursor = int;  // position in m_steps; kNone when past the end or unset
    static constexpr Cursor kNone = -1;

    bool ParseGroups();
    bool ParseMeasurements();
    std::unique_ptr<MeasureItem> MakeStep(const Xml2Node& element, int index, bool inIteration) const;
    MeasureItem* At(Cursor cursor) const;
    void SkipUnselectable();
    MeasureItem* NextIteration();

    std::vector<std::unique_ptr<GroupItem>> m_groups;
    MeasureItemList m_steps;
    Cursor m_cursor = kNone;
    Cursor m_lastPosition = kNone;
    int m_iterationCount = -1;
    int m_currentIteration = -1;
    bool m_continuous = false;
    wxString m_name;
    wxString m_version;
    wxString m_automation;
    std::shared_ptr<IScenarioSource> m_scenarioSource = std::make_shared<ScenarioFileSource>();
};

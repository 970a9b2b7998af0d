#pragma once
// The groups and steps of a run definition.

#include <wx/string.h>

#include <memory>
#include <vector>

// A group of workloads that the user can choose for a run.
class GroupItem {
public:
    GroupItem() = default;
    GroupItem(const wxString& id, const wxString& displayName, const wxString& type, bool required,
              bool selected, bool overall);

    const wxString& GetId() const { return m_id; }
    const wxString& GetDisplayName() const { return m_displayName; }
    const wxString& GetType() const { return m_type; }
    bool IsRequired() const { return m_required; }
    bool IsSelected() const { return m_selected; }
    // The group's scenarios count in the overall performance.
    bool IsOverall() const { return m_overall; }

    void SetId(const wxString& id) { m_id = id; }
    void SetDisplayName(const wxString& displayName) { m_displayName = displayName; }
    void SetType(const wxString& type) { m_type = type; }
    void SetRequired(bool required) { m_required = required; }
    void SetSelected(bool selected) { m_selected = selected; }
    void SetOverall(bool overall) { m_overall = overall; }

private:
    wxString m_id;
    wxString m_displayName;
    wxString m_type;
    bool m_required = true;
    bool m_selected = true;
    bool m_overall = true;
};

// Groups shared with their owner (the run definition); entries may be null.
using GroupItemList = std::vector<GroupItem*>;
// The first group of the list with exactly this id, or null.
GroupItem* FindGroupItem(const GroupItemList& groups, const wxString& id);

// One step of a run: the request that the controller sends and its settings.
class MeasureItem {
public:
    MeasureItem() = default;

    // Position among all steps of the file, iteration block included.
    int GetIndex() const { return m_index; }
    bool IsInIteration() const { return m_inIteration; }
    const wxString& GetKeyword() const { return m_keyword; }
    const wxString& GetValue() const { return m_value; }
    const wxString& GetSection() const { return m_section; }
    GroupItem* GetGroup() const { return m_group; }
    int GetWaitTime() const { return m_waitTime; }
    int GetMeasureTime() const { return m_measureTime; }
    int GetPreIdle() const { return m_preIdle; }
    int GetPostIdle() const { return m_postIdle; }
    int GetPollInterval() const { return m_pollInterval; }

    void SetIndex(int index) { m_index = index; }
    void SetInIteration(bool inIteration) { m_inIteration = inIteration; }
    void SetKeyword(const wxString& keyword) { m_keyword = keyword; }
    void SetValue(const wxString& value) { m_value = value; }
    void SetSection(const wxString& section) { m_section = section; }
    void SetGroup(GroupItem* group) { m_group = group; }
    void SetWaitTime(int seconds) { m_waitTime = seconds; }
    void SetMeasureTime(int seconds) { m_measureTime = seconds; }
    void SetPreIdle(int seconds) { m_preIdle = seconds; }
    void SetPostIdle(int seconds) { m_postIdle = seconds; }
    void SetPollInterval(int seconds) { m_pollInterval = seconds; }

    // False only for a scenario step whose scenario file does not exist.
    bool IsRunnable() const;
    // The walk takes a step without a group or whose group is selected.
    bool IsSelectable() const;

private:
    int m_index = -1;
    bool m_inIteration = false;
    wxString m_keyword;
    wxString m_value;
    wxString m_section;
    GroupItem* m_group = nullptr;
    int m_waitTime = 0;
    int m_measureTime = 0;
    int m_preIdle = 0;
    int m_postIdle = 0;
    int m_pollInterval = 0;
};

using MeasureItemList = std::vector<std::unique_ptr<MeasureItem>>;

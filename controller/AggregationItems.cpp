/*
 * Builds groups and answers the lookups the run walk needs: finding a group by id, and whether a
 * step can run or be selected.
 */
#include "controller/AggregationItems.h"

#include "controller/AggregationKeywords.h"
#include "core/Utils.h"

GroupItem::GroupItem(const wxString& id, const wxString& displayName, const wxString& type, bool required,
                     bool selected, bool overall)
    : m_id(id),
      m_displayName(displayName),
      m_type(type),
      m_required(required),
      m_selected(selected),
      m_overall(overall)
{
}

GroupItem* FindGroupItem(const GroupItemList& groups, const wxString& id)
{
    for (GroupItem* group : groups) {
        // Null entries are skipped, and with duplicate ids the first match wins.
        if (group && group->GetId() == id)
            return group;
    }
    return nullptr;
}

bool MeasureItem::IsRunnable() const
{
    // Only scenario steps depend on disk, where the value is the scenario file path.
    return m_keyword != StepKeyword::Scenario || FileExists(m_value);
}

bool MeasureItem::IsSelectable() const
{
    return !m_group || m_group->IsSelected();
}

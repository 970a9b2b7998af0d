/*
 * Turns a step into a result outside any iteration that keeps its group only by id, and tells
 * whether a score was actually measured.
 */
#include "controller/ResultItem.h"

#include <cmath>

ResultItem::ResultItem(const MeasureItem& step) : MeasureItem(step)
{
    if (step.GetGroup())
        m_groupId = step.GetGroup()->GetId();
    SetInIteration(false);
    MeasureItem::SetGroup(nullptr);
}

bool ResultItem::HasScore() const
{
    return std::isfinite(m_score) && m_score >= 0.0;
}

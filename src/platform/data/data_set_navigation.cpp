// Moving the cursor.
#include "platform/data/data_set.h"

#include "platform/data/field.h"

#include <QScopeGuard>
#include <algorithm>
#include <cstring>

namespace qor
{

// --- navigation

void DataSet::doBeforeScroll()
{
    runEvent(m_beforeScroll);
}

void DataSet::doAfterScroll()
{
    runEvent(m_afterScroll);
}

void DataSet::moveTo(int record, bool events)
{
    if (events)
        doBeforeScroll();
    // Clamps to the view: moveTo(10) on 4 rows lands on index 3, and an empty view gives -1.
    m_current = m_view.isEmpty() ? -1 : std::clamp(record, 0, int(m_view.size()) - 1);
    m_bof = m_current <= 0;
    m_eof = m_view.isEmpty();
    dataEvent(DataEvent::DataSetScroll);
    if (events)
        doAfterScroll();
}

void DataSet::moveToRecord(int record)
{
    checkActive();
    // An out-of-range record is ignored. No scroll events run, only the DataSetScroll
    // notification.
    if (record < 0 || record >= recordCount())
        return;
    m_current = record;
    m_bof = m_eof = false;
    dataEvent(DataEvent::DataSetScroll);
}

void DataSet::first()
{
    checkActive();
    checkBrowseMode();
    doBeforeScroll();
    m_current = m_view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
    dataEvent(DataEvent::DataSetScroll);
    doAfterScroll();
}

void DataSet::last()
{
    checkActive();
    checkBrowseMode();
    doBeforeScroll();
    // All remaining rows are fetched first, so the last index is the real end.
    while (fetchMore()) {
    }
    m_current = int(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.isEmpty();
    dataEvent(DataEvent::DataSetScroll);
    doAfterScroll();
}

int DataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    doBeforeScroll();
    int moved = 0;
    // Moving past an edge already reached does nothing and returns 0, though doBeforeScroll has
    // already run.
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        m_bof = m_eof = false;
        const int last = int(m_view.size()) - 1;
        int target = m_current + distance;
        // Only forward moves past the loaded rows call fetchMore, one batch at a time, until the
        // target is loaded or nothing more comes.
        if (target > last && distance > 0)
            while (target > int(m_view.size()) - 1 && fetchMore()) {
            }
        const int newLast = int(m_view.size()) - 1;
        // An overshoot clamps and sets the edge flag: from index 2 of 5 rows, moveBy(10) stops at
        // 4, sets m_eof and returns 2.
        if (target > newLast) {
            target = newLast;
            m_eof = true;
        } else if (target < 0) {
            target = 0;
            m_bof = true;
        }
        moved = target - m_current;
        m_current = target;
        if (moved != 0)
            dataEvent(DataEvent::DataSetScroll);
        doAfterScroll();
    }
    return moved;
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

} // namespace qor

// Notifications to data sources and their controls.
#include "platform/data/data_set.h"

#include "platform/data/data_source.h"
#include "platform/data/field_classes.h"

#include <QScopeGuard>
#include <algorithm>
#include <cstring>

namespace qor
{

// --- controls

void DataSet::disableControls()
{
    // Nested calls only count up. The outermost call records the state and clears both change
    // flags, so that enableControls can compare against the state at the first disable.
    if (m_disableCount++ == 0) {
        m_changedWhileDisabled = false;
        m_layoutChangedWhileDisabled = false;
        m_disabledState = m_state;
    }
}

void DataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    // Only the outermost enable replays anything, and only if an event was swallowed meanwhile.
    // One combined event then stands in for all the suppressed ones.
    if (--m_disableCount == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        const bool layout = m_layoutChangedWhileDisabled;
        m_layoutChangedWhileDisabled = false;
        // Sources get UpdateState only if the state differs from when disabling began, and then a
        // single LayoutChange or DataSetChange.
        if (m_disabledState != m_state)
            dataEvent(DataEvent::UpdateState);
        dataEvent(layout ? DataEvent::LayoutChange : DataEvent::DataSetChange);
    }
}

void DataSet::dataEvent(DataEvent event, Field *field)
{
    // Nested dataset fields are reloaded even while controls are disabled, because their contents
    // follow the current row rather than the controls.
    if (event == DataEvent::DataSetScroll || event == DataEvent::DataSetChange) {
        for (Field *f : std::as_const(m_fields))
            if (auto nested = qobject_cast<DataSetField *>(f))
                nested->reloadNested();
    }
    if (m_disableCount > 0) {
        m_changedWhileDisabled = true;
        // A layout change, or any state update while inactive, is remembered so the replay sends
        // LayoutChange instead of DataSetChange.
        if (event == DataEvent::LayoutChange ||
            (event == DataEvent::UpdateState && m_state == DataSetState::Inactive))
            m_layoutChangedWhileDisabled = true;
        return;
    }
    // The loop runs over a copy, so a source may add or remove itself inside notify.
    const QList<DataSource *> sources = m_dataSources;
    for (DataSource *s : sources)
        s->notify(event, field);
}

void DataSet::addDataSource(DataSource *source)
{
    // Duplicates are ignored, so each source hears each event once.
    if (!m_dataSources.contains(source))
        m_dataSources.append(source);
}

void DataSet::removeDataSource(DataSource *source)
{
    m_dataSources.removeOne(source);
}

} // namespace qor

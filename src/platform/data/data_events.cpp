/*
 * Registers the dataset and field event function types as method types once per process, and
 * raises database errors prefixed with the component's name.
 */
#include "platform/data/data_events.h"

namespace qor
{

void registerDataEventTypes()
{
    // The function-local static runs the lambda on the first call only, so later calls do no
    // registration.
    static const bool registered = [] {
        registerMethodType<DataSetNotifyEvent>();
        registerMethodType<DataSetErrorEvent>();
        registerMethodType<FilterRecordEvent>();
        registerMethodType<FieldNotifyEvent>();
        registerMethodType<FieldGetTextEvent>();
        registerMethodType<FieldSetTextEvent>();
        registerMethodType<DataChangeEvent>();
        registerMethodType<ReconcileErrorEvent>();
        return true;
    }();
    (void)registered;
}

void databaseError(const QString &message, const QObject *component)
{
    if (component && !component->objectName().isEmpty())
        throw EDatabaseError(component->objectName() + QStringLiteral(": ") + message);
    throw EDatabaseError(message);
}

} // namespace qor

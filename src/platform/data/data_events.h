#pragma once

#include "platform/core/exceptions.h"
#include "platform/core/method_ref.h"

#include <QFlags>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <functional>

namespace qor
{

class DataSet;
class Field;
class ClientDataSet;

// The states a dataset passes through. CalcFields is the state while OnCalcFields runs for a
// record (only calculated fields may be assigned then); Filter while OnFilterRecord runs.
enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields, Filter, Opening };

// What a dataset tells its data sources and data links.
enum class DataEvent {
    FieldChange,     // a field of the current record got a new value (info: the field)
    RecordChange,    // the current record changed as a whole
    DataSetChange,   // the rows changed (open, refresh, sort, filter, post, delete ...)
    DataSetScroll,   // the current record moved
    LayoutChange,    // fields were added, removed, moved or shown/hidden
    UpdateRecord,    // controls must write pending edits into their fields
    UpdateState,     // the state changed
    CheckBrowseMode, // the dataset is about to leave edit or insert
    FocusControl     // a control should take the focus (info: the field)
};

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

enum class FilterOption { CaseInsensitive = 0x1, NoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(FilterOptions, FilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(FilterOptions)

// How a row differs from what the provider delivered.
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// What a dataset does after an error of post, delete or edit.
enum class DataAction { Fail, Abort, Retry };

// What a client dataset does with a row the provider refused.
enum class ReconcileAction { Skip, Abort, Merge, Correct, Cancel, Refresh };

enum class FieldKind { Data, Calculated, Lookup, InternalCalc, Aggregate };

// Event types of datasets and fields. They are method types (method_ref.h): published as
// properties, read, saved, cleared and restored by name.
using DataSetNotifyEvent = std::function<void(DataSet *dataSet)>;
using DataSetErrorEvent =
    std::function<void(DataSet *dataSet, const Exception &error, DataAction &action)>;
using FilterRecordEvent = std::function<void(DataSet *dataSet, bool &accept)>;
using FieldNotifyEvent = std::function<void(Field *field)>;
using FieldGetTextEvent = std::function<void(Field *field, QString &text, bool displayText)>;
using FieldSetTextEvent = std::function<void(Field *field, const QString &text)>;
// A data source's data change: the data source and the field that changed (null when the
// record changed as a whole).
using DataChangeEvent = std::function<void(QObject *sender, Field *field)>;
// A row the provider refused: the dataset, the server's message, the kind of change, and
// what to do (defaults to Skip: the row stays in the change log).
using ReconcileErrorEvent = std::function<void(ClientDataSet *dataSet, const QString &message,
                                               UpdateStatus kind, ReconcileAction &action)>;

} // namespace qor

Q_DECLARE_METATYPE(qor::DataSetNotifyEvent)
Q_DECLARE_METATYPE(qor::DataSetErrorEvent)
Q_DECLARE_METATYPE(qor::FilterRecordEvent)
Q_DECLARE_METATYPE(qor::FieldNotifyEvent)
Q_DECLARE_METATYPE(qor::FieldGetTextEvent)
Q_DECLARE_METATYPE(qor::FieldSetTextEvent)
Q_DECLARE_METATYPE(qor::DataChangeEvent)
Q_DECLARE_METATYPE(qor::ReconcileErrorEvent)

namespace qor
{
// Registers the event types above as method types; safe to call more than once. Datasets,
// fields and data sources call it when they are created.
void registerDataEventTypes();

// Raises EDatabaseError; the message is prefixed with "<name>: " when the component has a
// name, as dataset errors name the dataset they come from.
[[noreturn]] void databaseError(const QString &message, const QObject *component = nullptr);
} // namespace qor

// The base window's saved column layouts: reading, applying and writing QORBCB rows.
#include "data/ur_ado_dataset.h"
#include "forms/column_layout.h"
#include "forms/frm_radical.h"
#include "host/property_routines.h"
#include "host/ur_decoder.h"
#include "platform/core/components.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"

#include <memory>

namespace
{

// Name of the grid property that holds the fixed-column count. It is read by fixedCount and
// written only through setFixedCount.
const char *const kFixedCount = "FixedCols";

// Grid status is decided by class-name inheritance from TurDBGrid. Null and non-widget objects
// always answer false, so callers can pass parent() or a null grid without checking it first.
bool isGrid(const QObject *component)
{
    return component && component->isWidgetType() &&
           TfrmRadical::InheritsFromName(component->metaObject(), QStringLiteral("TurDBGrid"));
}

// The dataset a grid shows through its published DataSource; null when it shows none.
qor::DataSet *gridDataSet(QObject *grid)
{
    auto *source = qobject_cast<qor::DataSource *>(
        TfrmRadical::GetComponentObject(grid, QStringLiteral("DataSource"), nullptr));
    return source ? source->dataSet() : nullptr;
}

// A grid that lacks the property reads as 0, because QObject::property returns an invalid QVariant
// and its toInt is 0.
int fixedCount(const QObject *grid)
{
    return grid->property(kFixedCount).toInt();
}

void setFixedCount(QObject *grid, int count)
{
    // The write happens only when the property is declared. Otherwise QObject::setProperty would
    // quietly attach a dynamic property of that name to a grid that has no fixed columns.
    if (HasPropByName(grid, QString::fromLatin1(kFixedCount)))
        grid->setProperty(kFixedCount, count);
}

bool listed(const TColumnLayoutList &list, const QString &fieldName)
{
    // The comparison ignores case, so a saved name "CUSTNO" still matches a dataset field
    // "CustNo".
    for (const TColumnLayoutEntry &entry : list)
        if (entry.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// True when the host answered with rows of its own, not with nothing or a marker.
bool hasRealRows(TurADODataSet &rows)
{
    if (!rows.active() || rows.isEmpty() || rows.fieldCount() == 0)
        return false;
    // This moves the cursor to the first row. A caller that walks the rows restarts from first()
    // itself.
    rows.first();
    const QString first = rows.field(0)->asString();
    return first != QLatin1String("TABLE NO EXIST") && first != QLatin1String("NOT DATA");
}

// The window's components followed by any grid placed in it without being given to it as a
// component, so a grid is never missed for want of an owner link.
QList<QObject *> layoutCandidates(QObject *form)
{
    // Owned components come first and extra grids are appended after them, each object at most
    // once. applyColumnLayoutTo walks this list from the end.
    QList<QObject *> list = qor::components(form);
    for (QWidget *widget : form->findChildren<QWidget *>())
        if (isGrid(widget) && !list.contains(widget))
            list.append(widget);
    return list;
}

} // namespace

// The table check runs before the read. An empty list comes back when the layout table is missing,
// the host sends a marker or no rows, or the rows lack a BCB003 column. Only hiddenFlag "F" gives
// entries a TFieldData, which is created with this window as parent and which the caller deletes.
// Example: a row with BCB003 "CustNo", BCB007 " 2" and BCB008 "T" gives an entry with Index 2 and
// Fixed "T".
TColumnLayoutList TfrmRadical::ReadColumnLayout(const QString &gridName, const QString &hiddenFlag)
{
    TColumnLayoutList list;
    QString reply;
    m_decoder->QuerySql(qor::layout::tableCheckSql(), -1, reply);
    {
        TurADODataSet check;
        check.LoadFromString(reply);
        if (!hasRealRows(check))
            return list;
    }
    QString program;
    GetProgramName(program);
    reply.clear();
    m_decoder->QuerySql(
        qor::layout::readSql(m_decoder->ReadValue(QStringLiteral("UsrInfo"), QStringLiteral("ID")),
                             program, hiddenFlag, gridName),
        -1, reply);
    TurADODataSet rows;
    rows.LoadFromString(reply);
    if (!hasRealRows(rows))
        return list;
    const qor::Field *name = rows.findField(QStringLiteral("BCB003"));
    const qor::Field *position = rows.findField(QStringLiteral("BCB007"));
    const qor::Field *fixed = rows.findField(QStringLiteral("BCB008"));
    // BCB003 is required. BCB007 and BCB008 are optional and default to index 0 and Fixed "F".
    if (!name)
        return list;
    for (rows.first(); !rows.eof(); rows.next()) {
        TColumnLayoutEntry entry{name->asString(), nullptr};
        if (hiddenFlag == QLatin1String("F")) {
            entry.Data = new TFieldData(this);
            entry.Data->Fixed = fixed ? fixed->asString() : QStringLiteral("F");
            entry.Data->FieldName = entry.FieldName;
            // A position that does not convert to a number becomes 0.
            entry.Data->Index = position ? position->asString().trimmed().toInt() : 0;
        }
        list.append(entry);
    }
    return list;
}

// A null onlyGrid means every grid in the window.
void TfrmRadical::ApplyColumnLayout(const TColumnLayoutList &list, bool shownPass)
{
    applyColumnLayoutTo(list, shownPass, nullptr);
}

// A shown pass makes listed fields visible, moves each field to its saved index and raises the
// grid's fixed count once per "T" entry. A hidden pass only hides the listed fields. An empty list
// changes nothing.
void TfrmRadical::applyColumnLayoutTo(const TColumnLayoutList &list, bool shownPass,
                                      QObject *onlyGrid)
{
    if (list.isEmpty())
        return;
    const QList<QObject *> owned = layoutCandidates(this);
    for (qsizetype c = owned.size() - 1; c >= 0; --c) {
        QObject *component = owned.at(c);
        // In-grid editors belong to their grid, not to the layout.
        const QString className = QString::fromLatin1(component->metaObject()->className());
        if ((className == QLatin1String("TwwDBComboBox") ||
             className == QLatin1String("TurDBComboDlg")) &&
            isGrid(component->parent()))
            continue;
        if (!isGrid(component) || (onlyGrid && component != onlyGrid))
            continue;
        qor::DataSet *dataSet = gridDataSet(component);
        // A grid with no DataSource or no dataset has no fields to arrange.
        if (!dataSet)
            continue;
        for (int f = dataSet->fieldCount() - 1; f >= 0; --f) {
            qor::Field *field = dataSet->field(f);
            if (!listed(list, field->fieldName()))
                continue;
            // A field its provider flags as Hidden is never shown, even when it is saved as shown.
            if (shownPass && field->providerFlags().testFlag(qor::ProviderFlag::Hidden))
                continue;
            SetItemVisible(field, shownPass);
        }
        if (!shownPass)
            continue;
        for (const TColumnLayoutEntry &entry : list) {
            if (!entry.Data)
                continue;
            qor::Field *field = dataSet->findField(entry.Data->FieldName);
            if (!field)
                continue;
            field->setIndex(entry.Data->Index);
            // Fixed counts only add up here. For example, two "T" entries raise a count of 0 to 2,
            // so the caller resets the count first.
            if (entry.Data->Fixed == QLatin1String("T"))
                setFixedCount(component, fixedCount(component) + 1);
        }
    }
}

// A null grid means all grids, queried under an empty grid name. The shown ("F") rows are applied
// before the hidden ("T") rows. The TFieldData objects of the shown list are freed once they have
// been applied.
void TfrmRadical::LoadColumnLayout(QWidget *grid)
{
    const QString gridName = grid ? grid->objectName() : QString();
    if (isGrid(grid))
        setFixedCount(grid, 0);
    const TColumnLayoutList shown = ReadColumnLayout(gridName, QStringLiteral("F"));
    if (!shown.isEmpty()) {
        // The count is reset per grid only here; a named grid had its count reset above.
        if (!grid) {
            // Every grid the saved rows speak of counts its fixed columns afresh; a grid
            // without saved rows keeps its designed count.
            for (QObject *component : layoutCandidates(this)) {
                qor::DataSet *dataSet = isGrid(component) ? gridDataSet(component) : nullptr;
                if (!dataSet)
                    continue;
                for (const TColumnLayoutEntry &entry : shown)
                    if (dataSet->findField(entry.FieldName)) {
                        setFixedCount(component, 0);
                        break;
                    }
            }
        }
        applyColumnLayoutTo(shown, true, isGrid(grid) ? grid : nullptr);
    }
    // Only the "F" list carries Data, so the hidden list needs no freeing.
    for (qsizetype i = shown.size() - 1; i >= 0; --i)
        delete shown.at(i).Data;
    const TColumnLayoutList hidden = ReadColumnLayout(gridName, QStringLiteral("T"));
    if (!hidden.isEmpty())
        applyColumnLayoutTo(hidden, false, isGrid(grid) ? grid : nullptr);
}

// A hidden save first asks the host to reset the grid's saved rows and stops unless the host
// answers TRUE. Then one row is saved per field, at position offset + i, and marked fixed when i <
// fixedCount. Example: with two unplaced key fields, the names [A, B, C] and fixedCount 1, A is
// saved at 2 as fixed, B at 3 and C at 4.
void TfrmRadical::SaveColumnLayout(QObject *grid, const QStringList &fieldNames, int fixedCount,
                                   bool shown)
{
    QString reply;
    m_decoder->QuerySql(qor::layout::tableCheckSql(), -1, reply);
    {
        TurADODataSet check;
        check.LoadFromString(reply);
        if (!hasRealRows(check))
            return;
    }
    const QString user = m_decoder->ReadValue(QStringLiteral("UsrInfo"), QStringLiteral("ID"));
    const QString appName = m_decoder->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("Name"));
    QString program;
    GetProgramName(program);
    const QString gridName = grid ? grid->objectName() : QString();
    if (!shown) {
        reply.clear();
        m_decoder->QuerySql(qor::layout::resetSql(user, program, gridName), 0, reply);
        // The upper-case comparison also accepts "true" or "True".
        if (reply.toUpper() != QLatin1String("TRUE"))
            return;
    }
    // Key columns the user did not place still come first in the dataset.
    int offset = 0;
    if (qor::DataSet *dataSet = grid ? gridDataSet(grid) : nullptr)
        for (int f = 0; f < dataSet->fieldCount(); ++f) {
            const qor::Field *field = dataSet->field(f);
            if (field->providerFlags().testFlag(qor::ProviderFlag::InKey) &&
                !fieldNames.contains(field->fieldName(), Qt::CaseInsensitive))
                ++offset;
        }
    for (qsizetype i = 0; i < fieldNames.size(); ++i) {
        reply.clear();
        m_decoder->QuerySql(qor::layout::saveFieldSql(user, program, fieldNames.at(i), gridName,
                                                      shown, offset + int(i), i < fixedCount,
                                                      appName),
                            0, reply);
    }
}

// This runs without a table check, and the host's reply is not inspected.
void TfrmRadical::DeleteColumnLayout(const QString &gridName)
{
    QString program;
    GetProgramName(program);
    QString reply;
    m_decoder->QuerySql(qor::layout::deleteSql(
                            m_decoder->ReadValue(QStringLiteral("UsrInfo"), QStringLiteral("ID")),
                            program, gridName),
                        0, reply);
}

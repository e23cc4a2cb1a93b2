/*
 * ClientDataSet keeps its rows in memory. They come from data packets: a provider on an AppServer
 * supplies them, or setData/setPacket, copyFrom or createDataSet hands one over. open() reaches
 * internalOpen, which loads a pending packet first, otherwise asks the provider, otherwise starts
 * empty over the existing field definitions; getNextPacket later appends further parts of
 * m_packetRecords rows. While m_logChanges is set, posted and deleted rows record a status and
 * their original values, and deleted rows move into m_deleted. applyUpdates sends that log as a
 * delta and reconciles the rows the provider refuses. Sort keys, built from index field names or a
 * named index, order the view that textKeyRange searches.
 */
#include "platform/data/client_data_set.h"

#include "platform/data/app_server.h"
#include "platform/data/decimal_text.h"
#include "platform/data/field.h"
#include "platform/data/field_classes.h"

#include <QScopeGuard>
#include <algorithm>

namespace qor
{

ClientDataSet::ClientDataSet(QObject *parent) : DataSet(parent) {}

ClientDataSet::~ClientDataSet() = default;

// --- provider

void ClientDataSet::checkProvider() const
{
    // A server and a provider name are both required; lacking either raises the same error as
    // opening with no data.
    if (!m_appServer || m_providerName.isEmpty())
        databaseError(QStringLiteral("Missing data provider or data packet"), this);
}

QVariant ClientDataSet::dataRequest(const QVariant &request)
{
    checkProvider();
    // The packet bytes are passed back as they are, wrapped in a QVariant; the dataset's own rows
    // are not touched.
    return QVariant(m_appServer->dataRequest(m_providerName, request));
}

int ClientDataSet::getNextPacket()
{
    // Returns 0 without calling the provider once all rows are in, with no server, or while
    // closed.
    if (m_endOfData || !m_appServer || !active())
        return 0;
    const int count = m_packetRecords;
    // A packet size of 0 turns fetching in parts off; -1 asks for every remaining row.
    if (count == 0)
        return 0;
    checkBrowseMode();
    int received = 0;
    const QByteArray bytes = m_appServer->getRecords(m_providerName, count, received);
    const DataPacket packet = DataPacket::fromBytes(bytes);
    appendPacket(packet);
    // The provider is done when it gave a different number of rows than asked for.
    m_endOfData = received != count;
    // Counts every row of the packet, including rows marked Deleted that appendRows skips.
    return int(packet.rows.size());
}

void ClientDataSet::fetchAll()
{
    if (m_endOfData || !m_appServer || !active())
        return;
    const int saved = m_packetRecords;
    m_packetRecords = -1;
    // The guard restores the packet size even when the fetch raises.
    auto restore = qScopeGuard([this, saved] { m_packetRecords = saved; });
    getNextPacket();
}

void ClientDataSet::prepareLocate()
{
    // With fetching on demand, everything the provider still holds is read first, so the search
    // covers every row.
    if (m_appServer && !m_endOfData && m_fetchOnDemand && m_packetRecords != 0)
        fetchAll();
}

bool ClientDataSet::fetchMore()
{
    if (!m_fetchOnDemand || m_endOfData || !m_appServer || m_packetRecords == 0)
        return false;
    // True only when the next packet brought at least one row.
    return getNextPacket() > 0;
}

// --- opening

void ClientDataSet::internalOpen()
{
    if (m_pending) {
        // Moving the packet out empties m_pending, so a later reopen without a new packet asks the
        // provider or starts empty.
        std::unique_ptr<DataPacket> packet = std::move(m_pending);
        loadPacket(*packet, true);
        return;
    }
    if (m_appServer && !m_providerName.isEmpty()) {
        // Opening through the provider runs its query with no request text.
        const DataPacket packet =
            DataPacket::fromBytes(m_appServer->dataRequest(m_providerName, QVariant()));
        loadPacket(packet, true);
        return;
    }
    // With no pending packet and no provider, the field definitions alone describe the dataset;
    // without them opening fails.
    if (fieldDefs().isEmpty())
        databaseError(QStringLiteral("Missing data provider or data packet"), this);
    clearLog();
    m_hasData = true;
    updateSortKeys();
}

void ClientDataSet::internalClose()
{
    clearLog();
    m_hasData = false;
    m_sortKeys.clear();
}

namespace
{
// A field's definition as it stands now, over what was known of it before (nested
// definitions and anything else the field does not hold itself).
FieldDefinition definitionOf(const Field *f, FieldDefinition def = {})
{
    // Only these attributes come from the field; children and every other member of def are kept
    // as passed in.
    def.name = f->fieldName();
    def.type = f->dataType();
    def.size = f->size();
    def.precision = f->precision();
    def.scale = f->scale();
    def.required = f->required();
    def.readOnly = f->readOnly();
    def.providerFlags = f->providerFlags();
    return def;
}
} // namespace

void ClientDataSet::createDataSet()
{
    checkInactive();
    if (fieldDefs().isEmpty()) {
        // Definitions are made only when none exist, from data fields alone; a nested dataset
        // field also contributes its child definitions.
        for (Field *f : fields()) {
            if (!f->isDataField())
                continue;
            FieldDefinition def = definitionOf(f);
            if (auto nested = qobject_cast<DataSetField *>(f))
                def.children = nested->childDefinitions();
            fieldDefs().add(def);
        }
    }
    if (fieldDefs().isEmpty())
        databaseError(QStringLiteral("Field definitions missing"), this);
    DataPacket packet;
    packet.fields = fieldDefs().list();
    // A packet with definitions and no rows becomes pending, so open() loads it through
    // internalOpen.
    m_pending = std::make_unique<DataPacket>(packet);
    open();
}

void ClientDataSet::emptyDataSet()
{
    checkActive();
    cancel();
    // Rows are dropped together with the log, so emptying records no deletions to apply.
    clearStoredRows();
    clearLog();
    rebuildView(false);
}

// --- data

void ClientDataSet::loadPacket(const DataPacket &packet, bool replaceDefs)
{
    // With replaceDefs false the rows must match the definitions already held.
    if (replaceDefs)
        fieldDefs().setList(packet.fields);
    clearStoredRows();
    clearLog();
    reserveRows(packet.rows.size());
    appendRows(packet.rows);
    // Rows held back by the request's row limit are not outstanding: fetching them would
    // turn a limited query into a read of the whole table.
    m_rowLimitReached = packet.rowLimitReached;
    m_endOfData = packet.endOfData || packet.rowLimitReached;
    m_hasData = true;
    updateSortKeys();
}

void ClientDataSet::appendRows(const QList<PacketRow> &rows)
{
    // Rows marked Deleted are skipped; each other row needs exactly one value per definition, and
    // rows stored before a bad row remain.
    const int columns = fieldDefs().count();
    for (const PacketRow &row : rows) {
        if (row.change == RowChange::Deleted)
            continue;
        if (row.values.size() != columns)
            databaseError(QStringLiteral("Data packet row has %1 values for %2 fields")
                              .arg(row.values.size())
                              .arg(columns),
                          this);
        appendStoredRow(row.values);
    }
}

void ClientDataSet::appendPacket(const DataPacket &packet)
{
    checkActive();
    checkBrowseMode();
    const size_t before = storedRows().size();
    // Rows of a further packet follow the definitions already held; columns are matched by
    // name when the packet lists them in another order.
    QList<int> map;
    // A packet without a field list is taken to be in the held order. With definitions ID, NAME
    // and packet fields name, id, map becomes [1, 0]; a held column the packet lacks maps to -1
    // and receives null.
    bool same = packet.fields.isEmpty() || packet.fields.size() == fieldDefs().count();
    for (int i = 0; same && i < packet.fields.size(); ++i)
        same = packet.fields.at(i).name.compare(fieldDefs().at(i).name, Qt::CaseInsensitive) == 0;
    if (same) {
        appendRows(packet.rows);
    } else {
        for (int i = 0; i < fieldDefs().count(); ++i)
            map.append(packet.fieldIndex(fieldDefs().at(i).name));
        QList<PacketRow> rows;
        rows.reserve(packet.rows.size());
        for (const PacketRow &source : packet.rows) {
            PacketRow row;
            row.change = source.change;
            for (int column : map)
                row.values.append(column < 0 ? QVariant() : source.values.value(column));
            rows.append(row);
        }
        appendRows(rows);
    }
    // Only the newly appended rows are calculated.
    for (size_t i = before; i < storedRows().size(); ++i)
        calculateRow(*storedRows()[i]);
    rebuildView(true);
}

void ClientDataSet::setData(const QVariant &data)
{
    // An invalid or null value closes the dataset and discards any pending packet.
    if (!data.isValid() || data.isNull()) {
        close();
        m_pending.reset();
        return;
    }
    // Read the packet before closing so that bad bytes leave the dataset as it was.
    const DataPacket packet = DataPacket::fromBytes(data.toByteArray());
    setPacket(packet);
}

void ClientDataSet::setPacket(const DataPacket &packet)
{
    close();
    // The packet waits in m_pending until open() reaches internalOpen.
    m_pending = std::make_unique<DataPacket>(packet);
    open();
}

QVariant ClientDataSet::data() const
{
    if (!active())
        return QVariant();
    // A closed dataset gives an invalid QVariant rather than an empty packet.
    return QVariant(packet().toBytes());
}

DataPacket ClientDataSet::packet() const
{
    DataPacket result;
    result.fields = fieldDefs().list();
    result.endOfData = m_endOfData;
    const auto &rows = storedRows();
    result.rows.reserve(qsizetype(rows.size()));
    // Rows carry only their current values; statuses, originals and rows in m_deleted are left
    // out, so pending changes look like unchanged data.
    for (const auto &row : rows) {
        PacketRow p;
        p.values = row->values;
        result.rows.append(p);
    }
    return result;
}

void ClientDataSet::copyFrom(DataSet &source)
{
    source.checkBrowseMode();
    DataPacket result;
    QList<Field *> columns;
    for (Field *f : source.fields()) {
        if (!f->isDataField())
            continue;
        const FieldDefinition *known = source.fieldDefs().find(f->fieldName());
        // The source's own definition, when it has one, supplies what the field does not hold,
        // such as nested children.
        result.fields.append(definitionOf(f, known ? *known : FieldDefinition()));
        columns.append(f);
    }
    const int count = source.recordCount();
    result.rows.reserve(count);
    // Source rows are read by position up to recordCount through valueAt.
    for (int r = 0; r < count; ++r) {
        PacketRow row;
        row.values.reserve(columns.size());
        for (Field *f : columns)
            row.values.append(source.valueAt(r, f));
        result.rows.append(row);
    }
    // Replaces definitions and rows; the copied rows start with an empty log.
    setPacket(result);
}

// --- change log

void ClientDataSet::clearLog()
{
    // Rows in m_deleted are destroyed here, making their deletions final.
    m_deleted.clear();
    for (const auto &row : storedRows()) {
        row->status = UpdateStatus::Unmodified;
        row->original.clear();
        row->error.clear();
    }
}

void ClientDataSet::rowPosted(DataRow &row, bool inserted, const QVariantList &before)
{
    if (m_logChanges) {
        // An Inserted row stays Inserted after further edits, and a Modified row keeps the
        // originals of its first edit since the last log clear.
        if (inserted) {
            row.status = UpdateStatus::Inserted;
        } else if (row.status == UpdateStatus::Unmodified) {
            row.status = UpdateStatus::Modified;
            row.original = before;
        }
    }
    // The nested field is stored after every post, whether or not changes are logged.
    if (m_dataSetField)
        m_dataSetField->storeNested();
}

void ClientDataSet::rowDeleted(std::unique_ptr<DataRow> row)
{
    // An inserted row, or any row while logging is off, is destroyed when the pointer leaves this
    // method; a Modified row keeps its first originals.
    if (m_logChanges && row->status != UpdateStatus::Inserted) {
        if (row->status == UpdateStatus::Unmodified)
            row->original = row->values;
        row->status = UpdateStatus::Deleted;
        m_deleted.push_back(std::move(row));
    }
    if (m_dataSetField)
        m_dataSetField->storeNested();
}

int ClientDataSet::changeCount() const
{
    // Deleted rows plus every stored row not Unmodified.
    int count = int(m_deleted.size());
    for (const auto &row : storedRows())
        if (row->status != UpdateStatus::Unmodified)
            ++count;
    return count;
}

namespace
{

// The rows of the change log, in the order a provider applies them: deletions first, then
// modifications, then insertions, so a key freed by a deletion can be used again.
std::vector<DataRow *> logRows(const std::vector<std::unique_ptr<DataRow>> &stored,
                               const std::vector<std::unique_ptr<DataRow>> &deleted)
{
    std::vector<DataRow *> rows;
    for (const auto &row : deleted)
        rows.push_back(row.get());
    for (const auto &row : stored)
        if (row->status == UpdateStatus::Modified)
            rows.push_back(row.get());
    for (const auto &row : stored)
        if (row->status == UpdateStatus::Inserted)
            rows.push_back(row.get());
    return rows;
}

PacketRow deltaRow(const DataRow &row)
{
    PacketRow p;
    switch (row.status) {
    case UpdateStatus::Deleted:
        p.change = RowChange::Deleted;
        // A deleted row sends its original values as both values and originals.
        p.values = row.original;
        p.original = row.original;
        break;
    case UpdateStatus::Modified:
        p.change = RowChange::Modified;
        p.values = row.values;
        p.original = row.original;
        for (int i = 0; i < row.values.size(); ++i) {
            const QVariant &a = row.values.at(i);
            const QVariant &b = row.original.value(i);
            // A column is changed when nullness differs or both are non-null and unequal: null vs
            // null and 5 vs 5 are unchanged, null vs 5 is changed; value(i) gives a null variant
            // past the end of the originals.
            p.changed.append(a.isNull() != b.isNull() || (!a.isNull() && a != b));
        }
        break;
    case UpdateStatus::Inserted:
        p.change = RowChange::Inserted;
        p.values = row.values;
        break;
    // Gives an empty row; logRows never passes unmodified rows.
    case UpdateStatus::Unmodified:
        break;
    }
    return p;
}

} // namespace

DataPacket ClientDataSet::deltaPacket() const
{
    DataPacket delta;
    delta.fields = fieldDefs().list();
    // Built in the same order and way as the delta applyUpdates sends.
    for (DataRow *row : logRows(storedRows(), m_deleted))
        delta.rows.append(deltaRow(*row));
    return delta;
}

QVariant ClientDataSet::delta() const
{
    return QVariant(deltaPacket().toBytes());
}

void ClientDataSet::mergeChangeLog()
{
    checkBrowseMode();
    // Keeps the current values as they are and forgets the log, deleted rows included.
    clearLog();
}

void ClientDataSet::cancelUpdates()
{
    checkActive();
    cancel();
    std::vector<DataRow *> inserted;
    for (const auto &row : storedRows()) {
        // Restored values are reset to Unmodified by the clearLog call below.
        if (row->status == UpdateStatus::Inserted)
            inserted.push_back(row.get());
        else if (row->status == UpdateStatus::Modified)
            row->values = row->original;
    }
    for (DataRow *row : inserted)
        takeStoredRow(row);
    // Deleted rows come back; rows delivered by the provider keep their arrival order.
    for (auto &row : m_deleted) {
        row->values = row->original;
        auto &slot = appendStoredRow(row->values);
        slot.id = row->id;
    }
    m_deleted.clear();
    clearLog();
    // Restoring ids and sorting by them puts returned deleted rows back where they were delivered.
    sortStoreById();
    for (const auto &row : storedRows())
        calculateRow(*row);
    rebuildView(true);
}

// Acts on the current row only; false when there is no current row or it has no change.
bool ClientDataSet::revertRecord()
{
    checkActive();
    cancel();
    DataRow *row = currentRow();
    if (!row || row->status == UpdateStatus::Unmodified)
        return false;
    if (row->status == UpdateStatus::Inserted) {
        takeStoredRow(row);
    } else {
        row->values = row->original;
        row->original.clear();
        row->status = UpdateStatus::Unmodified;
        row->error.clear();
        calculateRow(*row);
    }
    rebuildView(true);
    return true;
}

UpdateStatus ClientDataSet::updateStatus() const
{
    // While inserting, the unposted record already reports Inserted.
    if (state() == DataSetState::Insert)
        return UpdateStatus::Inserted;
    const DataRow *row = currentRow();
    return row ? row->status : UpdateStatus::Unmodified;
}

QString ClientDataSet::rowError() const
{
    const DataRow *row = currentRow();
    return row ? row->error : QString();
}

int ClientDataSet::applyUpdates(int maxErrors)
{
    checkActive();
    checkBrowseMode();
    // Nothing logged means no provider call and no provider check.
    if (changeCount() == 0)
        return 0;
    checkProvider();
    const std::vector<DataRow *> rows = logRows(storedRows(), m_deleted);
    DataPacket delta;
    delta.fields = fieldDefs().list();
    for (DataRow *row : rows)
        delta.rows.append(deltaRow(*row));
    int errorCount = 0;
    const QByteArray answer =
        m_appServer->applyUpdates(m_providerName, delta.toBytes(), maxErrors, errorCount);
    QList<PacketRow> refused;
    if (!answer.isEmpty())
        refused = DataPacket::fromBytes(answer).rows;

    // Which rows of the delta the provider refused: error rows repeat the delta rows.
    std::vector<QString> errors(rows.size());
    std::vector<bool> failed(rows.size(), false);
    for (const PacketRow &error : refused) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (failed[i])
                continue;
            const PacketRow &sent = delta.rows.at(qsizetype(i));
            if (sent.change == error.change && sent.values == error.values &&
                (error.original.isEmpty() || sent.original == error.original)) {
                failed[i] = true;
                errors[i] = error.error;
                break;
            }
        }
    }
    const int matched = int(std::count(failed.begin(), failed.end(), true));
    // Everything stays in the log when the provider rolled the change back, or when it
    // reported errors it did not attribute to rows.
    const bool rolledBack =
        (errorCount > 0 && maxErrors >= 0 && errorCount > maxErrors) || matched < errorCount;

    std::vector<DataRow *> cancelRows;
    bool abort = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        DataRow *row = rows[i];
        if (failed[i]) {
            row->error = errors[i];
            // The handler is asked for each failed row until one answers Abort; the rest only get
            // their error text. Skip leaves the row in the log, Merge (unless rolled back) lets it
            // leave the log as if accepted, Cancel queues it for reverting.
            if (m_onReconcileError && !abort) {
                ReconcileAction action = ReconcileAction::Skip;
                m_onReconcileError(this, errors[i], row->status, action);
                if (action == ReconcileAction::Abort)
                    abort = true;
                else if (action == ReconcileAction::Cancel)
                    cancelRows.push_back(row);
                else if (action == ReconcileAction::Merge && !rolledBack) {
                    failed[i] = false;
                    row->error.clear();
                }
            }
        }
    }
    // Accepted deleted rows are destroyed and other accepted rows become Unmodified; after a
    // roll-back every row keeps its status.
    if (!rolledBack) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (failed[i])
                continue;
            DataRow *row = rows[i];
            row->error.clear();
            if (row->status == UpdateStatus::Deleted) {
                auto it = std::find_if(m_deleted.begin(), m_deleted.end(),
                                       [row](const auto &r) { return r.get() == row; });
                if (it != m_deleted.end())
                    m_deleted.erase(it);
            } else {
                row->status = UpdateStatus::Unmodified;
                row->original.clear();
            }
        }
    }
    // Rows the handler cancelled are reverted even after a roll-back; a deleted row comes back
    // with its originals and id.
    for (DataRow *row : cancelRows) {
        if (row->status == UpdateStatus::Modified) {
            row->values = row->original;
            row->original.clear();
            row->status = UpdateStatus::Unmodified;
            row->error.clear();
        } else if (row->status == UpdateStatus::Inserted) {
            takeStoredRow(row);
        } else if (row->status == UpdateStatus::Deleted) {
            auto it = std::find_if(m_deleted.begin(), m_deleted.end(),
                                   [row](const auto &r) { return r.get() == row; });
            if (it != m_deleted.end()) {
                std::unique_ptr<DataRow> back = std::move(*it);
                m_deleted.erase(it);
                auto &slot = appendStoredRow(back->original);
                slot.id = back->id;
                sortStoreById();
            }
        }
    }
    // Only a revert changes the rows themselves; otherwise listeners are just told the data
    // changed.
    if (!cancelRows.empty())
        rebuildView(true);
    else
        dataEvent(DataEvent::DataSetChange);
    // The provider's count, not the number of rows matched.
    return errorCount;
}

// --- order

void ClientDataSet::setIndexFieldNames(const QString &names)
{
    // Field names and an index name exclude each other; while closed the choice waits for open,
    // where updateSortKeys applies it.
    m_indexFieldNames = names;
    m_indexName.clear();
    if (active()) {
        checkBrowseMode();
        updateSortKeys();
        rebuildView(true);
    }
}

void ClientDataSet::setIndexName(const QString &name)
{
    // An unknown name is caught here only while active; otherwise updateSortKeys raises at open.
    if (active() && !name.isEmpty() && !m_indexDefs.find(name))
        databaseError(QStringLiteral("Index '%1' not found").arg(name), this);
    m_indexName = name;
    m_indexFieldNames.clear();
    if (active()) {
        checkBrowseMode();
        updateSortKeys();
        rebuildView(true);
    }
}

void ClientDataSet::updateSortKeys()
{
    m_sortKeys.clear();
    QString names = m_indexFieldNames;
    QStringList desc;
    QStringList caseIns;
    bool allDesc = false;
    bool allCaseIns = false;
    // Explicit field names win over a named index.
    if (names.isEmpty() && !m_indexName.isEmpty()) {
        const IndexDef *def = m_indexDefs.find(m_indexName);
        if (!def)
            databaseError(QStringLiteral("Index '%1' not found").arg(m_indexName), this);
        names = def->fields;
        desc = splitFieldNames(def->descFields);
        caseIns = splitFieldNames(def->caseInsFields);
        // An index-wide option applies to all its fields only when its per-field list is empty:
        // with fields A and B, the Descending option and descFields naming B, only B descends.
        allDesc = def->options.testFlag(IndexOption::Descending) && desc.isEmpty();
        allCaseIns = def->options.testFlag(IndexOption::CaseInsensitive) && caseIns.isEmpty();
    }
    auto contains = [](const QStringList &list, const QString &name) {
        return list.contains(name, Qt::CaseInsensitive);
    };
    for (const QString &name : splitFieldNames(names)) {
        const int column = fieldDefs().indexOf(name);
        if (column < 0)
            databaseError(QStringLiteral("Field '%1' not found").arg(name), this);
        m_sortKeys.append(SortKey{column, allDesc || contains(desc, name),
                                  allCaseIns || contains(caseIns, name)});
    }
}

int ClientDataSet::compareRows(const DataRow &a, const DataRow &b) const
{
    // The first key that differs decides; with no keys, or all equal, rows compare as 0.
    for (const SortKey &key : m_sortKeys) {
        const FieldType type = fieldDefs().at(key.column).type;
        const int c = compareFieldValues(a.values.at(key.column), b.values.at(key.column), type,
                                         key.caseInsensitive);
        if (c != 0)
            return key.descending ? -c : c;
    }
    return 0;
}

namespace
{
// Returns the variant's own string when it holds one, otherwise converts into scratch; the
// reference lasts until scratch is reused.
const QString &textOf(const QVariant &value, QString &scratch)
{
    if (value.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(value.constData());
    scratch = value.toString();
    return scratch;
}
} // namespace

// Gives the half-open span [first, last) of view positions whose key equals text or, with prefix,
// starts with it; nullopt means the order cannot give a contiguous run.
std::optional<std::pair<int, int>> ClientDataSet::textKeyRange(const Field *field,
                                                               const QString &text, bool prefix,
                                                               bool caseInsensitive) const
{
    // The run is contiguous only when the order's first key is this text field, ascending,
    // and compares at least as loosely as the caller (a case-sensitive match is also a
    // case-insensitive one, not the other way round).
    // While editing, the record on screen is not the stored one the order was made from.
    if (m_sortKeys.isEmpty() || !field || !field->isDataField() || state() != DataSetState::Browse)
        return std::nullopt;
    const SortKey &key = m_sortKeys.first();
    const FieldDefinition &def = fieldDefs().at(key.column);
    if (key.descending || (caseInsensitive && !key.caseInsensitive) ||
        def.name.compare(field->fieldName(), Qt::CaseInsensitive) != 0 ||
        !(isStringType(def.type) || def.type == FieldType::Memo || def.type == FieldType::WideMemo))
        return std::nullopt;
    // The key's own sensitivity is used, so a case-sensitive caller over a case-insensitive key
    // can get rows that differ only in case.
    const Qt::CaseSensitivity cs = key.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QList<DataRow *> &rows = view();
    const int column = key.column;
    QString scratch;
    // Null sorts first and matches no text.
    const auto below = [&](const DataRow *row) {
        const QVariant &v = row->values.at(column);
        return v.isNull() || textOf(v, scratch).compare(text, cs) < 0;
    };
    // Valid because the view is ordered ascending by this key, so every row below text comes
    // before the rest.
    const auto first = std::partition_point(rows.begin(), rows.end(), below);
    const auto inRun = [&](const DataRow *row) {
        const QString &have = textOf(row->values.at(column), scratch);
        return prefix ? have.startsWith(text, cs) : have.compare(text, cs) == 0;
    };
    // With values null, "ab", "abc", "b" and prefix "ab", first is 1 and last is 3; an exact match
    // gives (1, 2).
    const auto last = std::partition_point(first, rows.end(), inRun);
    return std::make_pair(int(first - rows.begin()), int(last - rows.begin()));
}

} // namespace qor

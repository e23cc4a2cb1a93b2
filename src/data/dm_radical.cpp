/*
 * Implements the base data module's shared record rules on top of the master dataset `cdsMaster`
 * and its definition `ipMaster`. The constructor wires the master's events to the common handlers.
 * DataModuleCreate reads the host context through the decoder and opens the server connection.
 * ConnectProvider then hands that server to the master and the phantom dataset. OpenMaster and
 * FetchData load rows through a filter pack built by the decoder while the master's events are
 * suspended. The before-post handler stamps audit fields, checks required fields and duplicate
 * keys, and aborts silently on a failure; the after-post handler starts an apply unless one is
 * already running. The remaining methods serve forms: key values, focus, pasting tab-separated
 * rows, host queries and ID-based messages.
 */
#include "data/dm_radical.h"
#include "data/data_log.h"

#include "data/dataset_utils.h"
#include "data/ur_ado_dataset.h"
#include "host/ur_decoder.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/core/text_format.h"
#include "platform/data/client_data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/field_classes.h"
#include "platform/server/server_connection.h"
#include "util/delimited_text.h"

#include <QDateTime>
#include <QWidget>
#include <optional>

using qor::ClientDataSet;
using qor::DataSet;
using qor::DataSetState;
using qor::Field;

// Doubling each quote keeps the text inside one literal: it's becomes 'it''s'.
QString SqlQuoted(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// The master and interpreter are children of the module, so Qt deletes them with it. The handler
// lambdas capture this, and the master that holds them is a child that dies with the module.
TdmRadical::TdmRadical(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("dmRadical"));
    m_cdsMaster = new TurClientDataSet(this);
    m_cdsMaster->setObjectName(QStringLiteral("cdsMaster"));
    m_cdsMaster->setProviderName(QStringLiteral("dspProxy"));
    m_cdsMaster->setStoreDefs(true);
    m_cdsMaster->setBeforePost([this](DataSet *d) { cdsCommonBeforePost(d); });
    m_cdsMaster->setAfterPost([this](DataSet *d) { cdsMasterAfterPost(d); });
    m_cdsMaster->setAfterScroll([this](DataSet *d) { cdsMasterAfterScroll(d); });
    m_cdsMaster->setOnNewRecord([this](DataSet *d) { cdsCommonNewRecord(d); });
    m_ipMaster = new TurInterpreter(this);
    m_ipMaster->setObjectName(QStringLiteral("ipMaster"));
    m_ipMaster->setMainData(m_cdsMaster);
    // The field handlers report through the decoder before creation has run.
    if (TRadicalOwner *link = ownerLink())
        m_decoder = link->Decoder();
}

TdmRadical::~TdmRadical() = default;

// Null when there is no parent or the parent is not a TRadicalOwner; every caller checks for null.
TRadicalOwner *TdmRadical::ownerLink() const
{
    return dynamic_cast<TRadicalOwner *>(parent());
}

// Each pass takes the next ';'-separated piece off rest through SplitFirst, and blank pieces are
// skipped, so "A; ;B" yields A and B in definition order.
QStringList TdmRadical::keyFieldNames() const
{
    QStringList names;
    QString rest = m_ipMaster->Unique_Keys();
    while (!rest.isEmpty()) {
        QString name;
        SplitFirst(rest, QStringLiteral(";"), name);
        name = name.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// The decoder is read again from the owner link. Without a decoder the context fields keep their
// defaults. MinguoCalendar becomes true only when CAA002 reads exactly "T".
void TdmRadical::DataModuleCreate()
{
    BillStatus.NumberingKind = TBillStatus::numberingNone;
    if (TRadicalOwner *link = ownerLink())
        m_decoder = link->Decoder();
    if (m_decoder) {
        MinguoCalendar = m_decoder->ReadValue(QStringLiteral("CommonInfo"),
                                              QStringLiteral("CAA002")) == QLatin1String("T");
        DateSeparatorSetting =
            m_decoder->ReadValue(QStringLiteral("CommonInfo"), QStringLiteral("CAA003"));
        UserId = m_decoder->ReadValue(QStringLiteral("UsrInfo"), QStringLiteral("ID"));
        ConnectString =
            m_decoder->ReadValue(QStringLiteral("ConnectInfo"), QStringLiteral("ConnectString"));
    }
    // The module is passed as owner, so the connection is a child of the module.
    m_connection = OpenServerConnection(this, QStringLiteral("DataProxy.Proxy"), QString());
    ConnectProvider(m_connection);
    // The list is emptied after connecting, so a descendant fills it only after calling this base
    // method.
    RequiredFields.clear();
}

// Does nothing without metaphor text or without a connection, but throws when the connection has
// no application server. The metaphor reaches the server as its ProviderMetaData property.
void TdmRadical::ConnectProvider(qor::ServerConnection *connection)
{
    const QString metaphor = m_ipMaster->Metaphor()->text();
    if (metaphor.isEmpty() || !connection)
        return;
    qor::AppServer *server = connection->appServer();
    if (!server)
        throw qor::EServerError(
            tr("The application server \"%1\" is not connected").arg(connection->serverName()));
    server->setProperty(QStringLiteral("ConnectionString"), ConnectString);
    server->setProperty(QStringLiteral("ProviderMetaData"), metaphor);
    m_cdsMaster->setAppServer(server);
    // With maxRows -1, FetchData empties an already active master; an inactive one is requested
    // from the server with -1 in the filter pack.
    if (!m_ipMaster->HasParams())
        OpenMaster(QString(), QString(), -1);
    // The phantom always ends up with the same server and provider name as the master.
    ClientDataSet *phantom = ensurePhantom();
    phantom->setAppServer(server);
    phantom->setProviderName(m_cdsMaster->providerName());
}

// Created lazily. Because m_cdsPhantom is a QPointer, it reads null once the phantom is deleted,
// and the next call then builds a new one.
ClientDataSet *TdmRadical::ensurePhantom()
{
    if (!m_cdsPhantom) {
        m_cdsPhantom = new ClientDataSet(this);
        m_cdsPhantom->setObjectName(QStringLiteral("cdsPhantom"));
        m_cdsPhantom->setAppServer(m_cdsMaster->appServer());
        m_cdsPhantom->setProviderName(m_cdsMaster->providerName());
    }
    return m_cdsPhantom;
}

// FieldTable is the key map that KeyExists passes to KeyWhereClause.
void TdmRadical::GetFieldTableFromServer()
{
    if (!m_connection || !m_connection->appServer())
        throw qor::EServerError(tr("The application server is not connected"));
    FieldTable = m_connection->appServer()->invoke(QStringLiteral("GetFieldTable"), {});
}

// The order comes from orderBy, else from DefaultOrderBy, else from the unique keys with ';'
// turned into ',': "A;B" gives "A,B".
void TdmRadical::OpenMaster(const QString &where, const QString &orderBy, qint32 maxRows)
{
    QString order = orderBy;
    if (order.isEmpty()) {
        order = DefaultOrderBy;
        if (order.isEmpty())
            order = QString(m_ipMaster->Unique_Keys()).replace(QLatin1Char(';'), QLatin1Char(','));
    }
    // Loading runs with the master's events emptied. They are restored both on success and before
    // an error is rethrown, so the handlers are never left blank.
    TSavedDataSetEvents saved;
    SuspendDataSetEvents(m_cdsMaster, saved);
    try {
        FetchData(m_cdsMaster, where, maxRows, order);
        ApplySortSpec(m_cdsMaster, order);
    } catch (...) {
        RestoreDataSetEvents(m_cdsMaster, saved);
        throw;
    }
    RestoreDataSetEvents(m_cdsMaster, saved);
    // first() runs after the restore, so AfterScroll fires with its handler in place.
    if (m_cdsMaster->active())
        m_cdsMaster->first();
}

// A blank value leaves where unchanged. Otherwise the value is formatted into
// DetailFilterTemplate: where "A=1" with value X gives "(A=1\r\n) and (<detail>\r\n)", and a blank
// where gives the detail alone.
void TdmRadical::OpenMasterWithParam(const QString &where, const QString &value,
                                     const QString &orderBy, qint32 maxRows)
{
    QString condition = where;
    const bool hasWhere = !where.trimmed().isEmpty();
    const bool hasValue = !value.trimmed().isEmpty();
    if (hasValue) {
        const QString detail = qor::format(m_ipMaster->DetailFilterTemplate(), {value});
        // Each part in brackets, each closing one on a line of its own: an OR in one part
        // cannot escape the other, nor a trailing "--" remove a bracket.
        condition = hasWhere ? QStringLiteral("(") + where + QStringLiteral("\r\n) and (") +
                                   detail + QStringLiteral("\r\n)")
                             : detail;
    }
    OpenMaster(condition, orderBy, maxRows);
}

namespace
{

// Empties a dataset and the nested datasets of its dataset fields.
void emptyWithNested(ClientDataSet *dataSet)
{
    // The outer dataset is emptied first; only nested datasets that are active are descended into.
    dataSet->emptyDataSet();
    for (Field *field : dataSet->fields()) {
        if (auto nested = qobject_cast<qor::DataSetField *>(field)) {
            if (ClientDataSet *rows = nested->nestedDataSet(); rows && rows->active())
                emptyWithNested(rows);
        }
    }
}

// Scope guard: enableControls runs in the destructor, even when FetchData returns early or throws.
// Copying is deleted so the pair runs exactly once.
struct ControlsDisabled {
    explicit ControlsDisabled(DataSet *d) : dataSet(d) { dataSet->disableControls(); }
    ~ControlsDisabled() { dataSet->enableControls(); }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;
    DataSet *dataSet;
};

} // namespace

// maxRows -1 on an active dataset means "clear the rows" without a trip to the server. Every
// std::exception is rethrown as EDatabaseError, including the missing-decoder one. Its message
// carries the owner class, the dataset name and the original message on separate lines.
void TdmRadical::FetchData(ClientDataSet *dataSet, const QString &where, qint32 maxRows,
                           const QString &orderBy)
{
    ControlsDisabled disabled(dataSet);
    if (maxRows == -1 && dataSet->active()) {
        emptyWithNested(dataSet);
        return;
    }
    try {
        if (!m_decoder)
            throw qor::Exception(tr("The data module has no connection to the host"));
        const QString pack = m_decoder->MakeFilterPack(where, orderBy, maxRows);
        dataSet->setData(dataSet->dataRequest(pack));
    } catch (const std::exception &error) {
        const QString ownerClass =
            parent() ? QString::fromLatin1(parent()->metaObject()->className()) : QString();
        throw qor::EDatabaseError(ownerClass + QStringLiteral("\r\n") + dataSet->objectName() +
                                  QStringLiteral(" DataRequest 發生錯誤") + QStringLiteral("\r\n") +
                                  qor::exceptionMessage(error));
    }
}

// Re-points the source at a direct child dataset of the module. With no dataset set, the name is
// "cds" plus the source name from its third character on, so "dsOrders" finds "cdsOrders".
// Otherwise the child with the same name as the current dataset is used. When no child matches,
// the source keeps what it had.
void TdmRadical::AttachDataSource(qor::DataSource *dataSource)
{
    m_formDataSource = dataSource;
    if (!dataSource)
        return;
    if (!dataSource->dataSet()) {
        const QString name = QStringLiteral("cds") + dataSource->objectName().mid(2);
        if (auto target = findChild<DataSet *>(name, Qt::FindDirectChildrenOnly))
            dataSource->setDataSet(target);
    } else {
        const QString name = dataSource->dataSet()->objectName();
        if (auto target = findChild<DataSet *>(name, Qt::FindDirectChildrenOnly))
            dataSource->setDataSet(target);
    }
    ShowAuditFields(m_cdsMaster, false);
    ArrangeTrailingField();
    if (TRadicalOwner *link = ownerLink())
        link->ColourDataControls(dataSource);
}

// An empty or unknown field name changes nothing; a found field is shown and moved to the last
// position.
void TdmRadical::ArrangeTrailingField()
{
    if (BillStatus.TrailingField.isEmpty())
        return;
    if (Field *field = m_cdsMaster->findField(BillStatus.TrailingField)) {
        field->setVisible(true);
        field->setIndex(m_cdsMaster->fieldCount() - 1);
    }
}

void TdmRadical::InitNewRecord(DataSet *) {}

// For the master the order is: phantom restore, then the descendant's InitNewRecord, then the next
// number. The defaults come last, so they fill only the fields still null after those steps. Kind
// 7 never draws a number here.
void TdmRadical::cdsCommonNewRecord(DataSet *dataSet)
{
    if (dataSet == m_cdsMaster) {
        if (RefreshOnNewRecord)
            RestoreFromPhantom(false);
        InitNewRecord(dataSet);
        if (AutoNumber && BillStatus.NumberingKind != TBillStatus::numberingSuppliedElsewhere)
            AssignNextNumber(true);
    } else {
        InitNewRecord(dataSet);
    }
    InitNewRecordDefaults(dataSet);
}

void TdmRadical::cdsCommonBeforePost(DataSet *dataSet)
{
    if (dataSet->fieldCount() > 0) {
        const QString first = dataSet->field(0)->fieldName();
        // The audit prefix is the first field name minus its last three characters: first field
        // "ORD001" gives ORD901, ORD903 and ORD904.
        const QString prefix = first.left(first.size() - 3);
        // The 901 field is filled only while it is empty, so it keeps its first user; 903 is
        // overwritten on every post.
        if (Field *creator = dataSet->findField(prefix + QStringLiteral("901"));
            creator && creator->asString().isEmpty())
            AssignFieldValue(UserId, creator, true);
        if (Field *modifier = dataSet->findField(prefix + QStringLiteral("903")))
            AssignFieldValue(UserId, modifier, true);
        if (Field *modified = dataSet->findField(prefix + QStringLiteral("904"))) {
            // The column alternates, so every save changes it and the server sees a change.
            const QString stamp =
                modified->asString().isEmpty()
                    ? qor::formatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.tt"),
                                          QDateTime::currentDateTime())
                    : QString();
            AssignFieldValue(stamp, modified, true);
        }
    }
    // Required fields are checked before any duplicate-key query; either failure stops the post
    // without a further message.
    if (!CheckRequiredFields(dataSet, true))
        qor::abortSilently();
    // Through the phantom, the server is queried only when the master's keys differ from the
    // phantom's, that is, for a new or changed key. Otherwise the query runs only for a master
    // post in add mode whose number the module does not generate.
    if (ApplyThroughPhantom) {
        if (!KeysUnchanged(m_cdsMaster, m_cdsPhantom) && KeyExists(true))
            qor::abortSilently();
    } else {
        const TRadicalOwner *link = ownerLink();
        const bool adding = link && link->Mode() == TRadicalOwner::modeAdd;
        if (adding && dataSet == m_cdsMaster &&
            (!AutoNumber || BillStatus.NumberingKind == TBillStatus::numberingSuppliedElsewhere) &&
            KeyExists(true))
            qor::abortSilently();
    }
}

void TdmRadical::cdsMasterAfterPost(DataSet *)
{
    // ApplyMaster posts the record itself (and again for each new number it draws); those
    // posts belong to the apply under way and must not apply once more.
    if (ApplyOnPost && !m_applying)
        ApplyMaster(true);
}

void TdmRadical::cdsMasterAfterScroll(DataSet *) {}

// Blank key fields are reported before the RequiredFields list is checked. The first blank field
// is named by its label and focused. Returns true when none is blank.
bool TdmRadical::CheckRequiredFields(DataSet *dataSet, bool showMessage)
{
    Field *blank = FirstBlankFlaggedField(dataSet, qor::ProviderFlag::InKey);
    if (!blank)
        blank = FirstBlankListedField(dataSet, RequiredFields);
    if (blank && showMessage) {
        ShowMessageById(QStringLiteral("110001003"), {blank->displayLabel()});
        blank->focusControl();
    }
    return blank == nullptr;
}

void TdmRadical::GetTableName(QString &tableName)
{
    tableName = m_ipMaster->Unique_Table();
}

// Builds "select * from <table> where <clause> " from the unique table and FieldTable. The
// unique_ptr deletes the query when the method ends. The message joins the key labels with '-',
// for example "Code-Line".
bool TdmRadical::KeyExists(bool showMessage)
{
    QString table;
    GetTableName(table);
    const QString clause = KeyWhereClause(m_cdsMaster, FieldTable);
    const std::unique_ptr<TurADODataSet> query(
        OpenQuery(qor::format(QStringLiteral("select * from %s where %s "), {table, clause}), 0));
    const bool exists = HasRows(query.get());
    if (exists && showMessage) {
        QStringList labels;
        for (const QString &name : keyFieldNames())
            if (Field *field = m_cdsMaster->findField(name))
                labels.append(field->displayLabel());
        ShowMessageById(QStringLiteral("110001004"), {labels.join(QLatin1Char('-'))});
    }
    return exists;
}

// Values are compared as text, with nullness compared separately, so null differs from an empty
// string. An absent field, an inactive or null dataset, or an empty dataset that is not inserting
// or editing all yield null. Both null counts as equal, and no key fields at all gives true.
bool TdmRadical::KeysUnchanged(DataSet *a, DataSet *b) const
{
    const auto valueOf = [](DataSet *dataSet, const QString &name) {
        // A record being added into an empty dataset is current although no row is counted.
        if (!dataSet || !dataSet->active() ||
            (dataSet->isEmpty() && dataSet->state() != DataSetState::Insert &&
             dataSet->state() != DataSetState::Edit))
            return QVariant();
        Field *field = dataSet->findField(name);
        return field ? field->value() : QVariant();
    };
    for (const QString &name : keyFieldNames()) {
        const QVariant left = valueOf(a, name);
        const QVariant right = valueOf(b, name);
        if (left.isNull() != right.isNull() || left.toString() != right.toString())
            return false;
    }
    return true;
}

// Cancel or an empty answer returns false and leaves the field untouched. A longer answer is cut
// to the field size: size 4 and "ABCDEF" give "ABCD".
bool TdmRadical::PromptKeyValue(const QString &fieldName)
{
    Field *field = m_cdsMaster->fieldByName(fieldName);
    QString answer;
    if (!qor::Application::instance()->inputQuery(
            QStringLiteral("複製"), QStringLiteral("請輸入") + field->displayLabel(), answer) ||
        answer.isEmpty())
        return false;
    if (field->size() > 0)
        answer = answer.left(field->size());
    field->setText(answer);
    return true;
}

// Only the last key field is checked, and the prompt appears only when it is blank. No key fields
// counts as having a value.
bool TdmRadical::EnsureKeyValue(const QString &)
{
    const QStringList keys = keyFieldNames();
    if (keys.isEmpty())
        return true;
    Field *last = m_cdsMaster->fieldByName(keys.last());
    if (last->asString().isEmpty())
        return PromptKeyValue(last->fieldName());
    return true;
}

// Kinds 1 to 6 are automatic; 0 (none) and 7 (supplied elsewhere) are not.
bool TdmRadical::IsAutoNumbering() const
{
    return BillStatus.NumberingKind >= TBillStatus::numberingDate &&
           BillStatus.NumberingKind <= TBillStatus::numberingPrefixYear;
}

// Uses the InKey provider flag in field order, whereas KeyValuesText follows the definition's key
// order.
void TdmRadical::KeyValues(QStringList &values) const
{
    values.clear();
    for (Field *field : m_cdsMaster->fields())
        if (field->providerFlags().testFlag(qor::ProviderFlag::InKey))
            values.append(field->asString());
}

// Values are concatenated with no separator: keys "01" and "7" give "017", or just "01" without
// the last key.
void TdmRadical::KeyValuesText(bool includeLast, QString &text) const
{
    text.clear();
    QStringList keys = keyFieldNames();
    if (!includeLast && !keys.isEmpty())
        keys.removeLast();
    for (const QString &name : keys)
        text += m_cdsMaster->fieldByName(name)->asString();
}

// Only visible key fields qualify; when there is none, focus stays where it is.
void TdmRadical::FocusFirstKeyField()
{
    for (Field *field : m_cdsMaster->fields()) {
        if (field->providerFlags().testFlag(qor::ProviderFlag::InKey) && field->visible()) {
            field->focusControl();
            return;
        }
    }
}

// If the last key field sits at index 2, the scan starts at 3. Without keys, or when the field is
// not found, it starts at 0.
void TdmRadical::FocusFirstDataField()
{
    // The scan starts right after the last key field.
    const QStringList keys = keyFieldNames();
    Field *lastKey = keys.isEmpty() ? nullptr : m_cdsMaster->findField(keys.last());
    const int start = lastKey ? lastKey->index() + 1 : 0;
    for (int i = start; i < m_cdsMaster->fieldCount(); ++i) {
        Field *field = m_cdsMaster->field(i);
        if (field->visible() && !field->readOnly()) {
            field->focusControl();
            return;
        }
    }
}

// String and memo values are quoted; other values are inserted as their text. The column is
// upper-cased: "code" with A'1 gives (CODE='A''1'), and qty with 5 gives (QTY=5).
void TdmRadical::FieldCondition(Field *field, const QString &columnName, QString &condition) const
{
    const qor::FieldType type = field->dataType();
    const bool character =
        qor::isStringType(type) || type == qor::FieldType::Memo || type == qor::FieldType::WideMemo;
    const QString value = character ? SqlQuoted(field->asString()) : field->asString();
    condition = QStringLiteral("(%1=%2)").arg(columnName.toUpper(), value);
}

// Counts only while the field's dataset is editing or inserting. Non-string fields always count;
// string fields need non-blank text.
bool TdmRadical::FieldHasValue(Field *field) const
{
    if (!field || !field->dataSet())
        return false;
    const DataSetState state = field->dataSet()->state();
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        return false;
    return !qor::isStringType(field->dataType()) || !field->asString().trimmed().isEmpty();
}

// The prefix here is the first three characters, minus a third character '0': "AB0123" gives AB901
// to AB904. Each field found flips its visibility and becomes read-only.
void TdmRadical::ToggleAuditFields()
{
    if (m_cdsMaster->fieldCount() == 0)
        return;
    QString prefix = m_cdsMaster->field(0)->fieldName().left(3);
    if (prefix.size() == 3 && prefix.at(2) == QLatin1Char('0'))
        prefix.chop(1);
    for (const char *number : {"901", "902", "903", "904"}) {
        if (Field *field = m_cdsMaster->findField(prefix + QLatin1String(number))) {
            field->setVisible(!field->visible());
            // Each field is moved to the last index in turn, so 901 to 904 end up in that order at
            // the end.
            field->setIndex(m_cdsMaster->fieldCount() - 1);
            field->setReadOnly(true);
        }
    }
}

// Lines are split at CR and pieces at tab, one piece per field in list order; a null field still
// consumes its piece. The target dataset is that of the first non-null field.
void TdmRadical::PasteRows(const QString &text, const QList<Field *> &fields)
{
    DataSet *dataSet = nullptr;
    for (Field *field : fields) {
        if (field) {
            dataSet = field->dataSet();
            break;
        }
    }
    if (!dataSet)
        return;
    std::optional<DataSet::Bookmark> first;
    QString rest = text;
    while (!rest.trimmed().isEmpty()) {
        QString line;
        SplitFirst(rest, QStringLiteral("\r"), line);
        try {
            if (dataSet->state() == DataSetState::Browse)
                dataSet->append();
            for (Field *field : fields) {
                QString piece;
                SplitFirst(line, QStringLiteral("\t"), piece);
                if (field)
                    AssignFieldValue(piece, field, false);
            }
            // A single pasted line is left unposted for the user to finish. Once one row is
            // posted, every later row, the last included, is posted too.
            if (!rest.isEmpty() || first) {
                dataSet->post();
                if (!first)
                    first = dataSet->getBookmark();
            }
        } catch (const std::exception &error) {
            // The refused row is logged and cancelled. The user is asked whether to go on only
            // when lines remain; Cancel stops the paste.
            qCInfo(qorDataLog) << "A pasted row was refused:" << error.what();
            dataSet->cancel();
            if (!rest.trimmed().isEmpty() &&
                ShowMessageById(QStringLiteral("110001001"), {}, qor::mbOkCancel) == qor::idCancel)
                break;
        }
    }
    // Returns to the first posted row, but only if its bookmark is still valid.
    if (first && dataSet->bookmarkValid(*first))
        dataSet->gotoBookmark(*first);
}

void TdmRadical::PasteRowsInto(const QString &text, Field *field1, Field *field2, Field *field3)
{
    PasteRows(text, {field1, field2, field3});
}

void TdmRadical::LookupValue(const QString &codeTable, const QString &sequenceId,
                             const QStringList &paramValues, const QStringList &returnFields,
                             const QString &filter, QString &result)
{
    result.clear();
    if (TRadicalOwner *link = ownerLink())
        link->QueryCodeValues(codeTable, sequenceId, paramValues, returnFields, filter, result);
}

// The unique_ptr deletes the new dataset if LoadFromString throws. On success the caller gets it,
// still parented to the module.
TurADODataSet *TdmRadical::OpenQuery(const QString &sql, qint32 maxRows)
{
    if (!m_decoder)
        throw qor::Exception(tr("The data module has no connection to the host"));
    QString reply;
    m_decoder->QuerySql(sql, maxRows, reply);
    auto query = std::make_unique<TurADODataSet>(this);
    query->LoadFromString(reply);
    return query.release();
}

// As a side effect, moves the query to its first record.
bool HasRows(qor::DataSet *query)
{
    if (!query || !query->active() || query->isEmpty() || query->fieldCount() == 0)
        return false;
    query->first();
    const QString first = query->field(0)->asString();
    return first != QLatin1String("TABLE NO EXIST") && first != QLatin1String("NOT DATA");
}

// Without a decoder, or for an unknown ID, the text becomes "Message ID[<id>] not define". The
// title is the caption, else the window title of a widget parent.
int TdmRadical::ShowMessageById(const QString &id, const QVariantList &arguments, int flags,
                                const QString &caption)
{
    QString text;
    if (m_decoder)
        m_decoder->AskMessage(id, text);
    text = text.isEmpty() ? qor::format(QStringLiteral("Message ID[%s] not define"), {id})
                          : qor::format(text, arguments);
    QString title = caption;
    if (title.isEmpty())
        if (auto window = qobject_cast<QWidget *>(parent()))
            title = window->windowTitle();
    return qor::Application::instance()->messageBox(text, title, flags);
}

// The length is the module's class name length minus one, taken from the owner's fifth character
// on: module TdmSAL001 (9 characters) and owner TfrmSAL001 give "SAL001". Without a parent the
// result is empty.
QString TdmRadical::ProgramId() const
{
    if (!parent())
        return QString();
    const QString ownerClass = QString::fromLatin1(parent()->metaObject()->className());
    const qsizetype length = QString::fromLatin1(metaObject()->className()).size() - 1;
    return ownerClass.mid(4, length).toUpper();
}

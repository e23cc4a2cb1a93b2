#include "data/data_log.h"
#include "data/dataset_utils.h"
#include "data/dm_radical.h"
#include "data/ur_ado_dataset.h"
#include "host/ur_decoder.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/core/text_format.h"
#include "platform/data/client_data_set.h"
#include "platform/data/field.h"
#include "util/terminal_session.h"

#include <QDate>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

using qor::ClientDataSet;
using qor::DataSet;
using qor::DataSetState;
using qor::Field;

namespace
{

bool editing(const DataSet *dataSet)
{
    return dataSet->state() == DataSetState::Edit || dataSet->state() == DataSetState::Insert;
}

// The key values of a dataset's current record; empty when it has no record.
QStringList currentKeyValues(DataSet *dataSet, const QStringList &keyNames)
{
    QStringList values;
    if (!dataSet->active() || dataSet->isEmpty())
        return values;
    for (const QString &name : keyNames) {
        Field *field = dataSet->findField(name);
        values.append(field ? field->asString() : QString());
    }
    return values;
}

// The usage-log code of an operation kind (1 add, 2 modify, 3 delete) and its outcome.
QString operationCode(int kind, bool success)
{
    const char *digit = kind == TdmRadical::operationAdd      ? "3"
                        : kind == TdmRadical::operationModify ? "4"
                                                              : "5";
    return QLatin1String(digit) + QLatin1String(success ? "A" : "B");
}

// Waits 0 to 999 milliseconds while the user interface goes on handling its messages.
void pauseBeforeRetry()
{
    QEventLoop loop;
    QTimer::singleShot(int(QRandomGenerator::global()->bounded(1000)), &loop, &QEventLoop::quit);
    loop.exec();
    qor::Application::instance()->processMessages();
}

} // namespace

void TdmRadical::NextNumber(int step, QString &number)
{
    const QStringList keys = keyFieldNames();
    if (keys.isEmpty())
        throw qor::Exception(tr("The definition names no key field to number"));
    QString extra;
    for (qsizetype i = 0; i + 1 < keys.size(); ++i)
        extra += QStringLiteral(" and ") + keys.at(i) + QLatin1Char('=') +
                 SqlQuoted(m_cdsMaster->fieldByName(keys.at(i))->asString());
    const QString numberField = keys.last();

    QString date;
    if (!BillStatus.DateField.isEmpty())
        date = m_cdsMaster->fieldByName(BillStatus.DateField)->asString();
    if (date.isEmpty())
        date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

    QString prefix;
    switch (BillStatus.NumberingKind) {
    case TBillStatus::numberingYearMonth:
        prefix = date.left(6);
        break;
    case TBillStatus::numberingYear:
        prefix = date.left(4);
        break;
    case TBillStatus::numberingPrefixDate:
        prefix = BillStatus.NumberPrefix + date;
        break;
    case TBillStatus::numberingPrefixYearMonth:
        prefix = BillStatus.NumberPrefix + date.left(6);
        break;
    case TBillStatus::numberingPrefixYear:
        prefix = BillStatus.NumberPrefix + date.left(4);
        break;
    default:
        prefix = date;
        break;
    }

    QString table;
    GetTableName(table);
    const QString sql = qor::format(
        QStringLiteral("select MAXNO = max(%0:s) from %1:s where %0:S like ( %2:s )  %3:S"),
        {numberField, table, SqlQuoted(prefix + QLatin1Char('%')), extra});
    QString maximum;
    int width = 0;
    {
        const std::unique_ptr<TurADODataSet> query(OpenQuery(sql, 0));
        if (Field *column = query->active() ? query->findField(QStringLiteral("MAXNO")) : nullptr) {
            width = column->size();
            if (HasRows(query.get()))
                maximum = column->asString();
        }
    }
    if (!maximum.isEmpty() && maximum.size() != width) {
        number = maximum + qor::format(QStringLiteral("%.*d"), {width - maximum.size(), 1});
        return;
    }
    const qint64 serial =
        (maximum.isEmpty() ? 0 : qor::strToInt64Def(maximum.mid(prefix.size()), 0)) + step;
    number = prefix + qor::format(QStringLiteral("%.*d"), {width - prefix.size(), serial});
}

void TdmRadical::AssignNextNumber(bool)
{
    if (m_cdsMaster->state() == DataSetState::Browse)
        m_cdsMaster->edit();
    const QStringList keys = keyFieldNames();
    if (keys.isEmpty())
        return;
    QString number;
    NextNumber(1, number);
    AssignFieldValue(number, m_cdsMaster->fieldByName(keys.last()), false);
}

void TdmRadical::AssignNumberTo(const QString &, const QString &fieldName)
{
    QString number;
    NextNumber(1, number);
    AssignFieldValue(number, m_cdsMaster->fieldByName(fieldName), false);
}

namespace
{

// The key fields of the master's current record as the usage log and the side-entry
// clean-up name them.
struct LoggedKeys {
    QStringList names;
    QStringList labels;
    QStringList raw;
    QString values; // raw values joined with ";", and a tab and the document date if any
};

LoggedKeys collectKeys(DataSet *master, const QStringList &keyNames, const QString &dateField)
{
    LoggedKeys keys;
    for (const QString &name : keyNames) {
        Field *field = master->findField(name);
        keys.names.append(name);
        keys.labels.append(field ? field->displayLabel() : name);
        keys.raw.append(field ? field->asString() : QString());
    }
    // The usage log quotes its texts itself, so the values travel as they are.
    keys.values = keys.raw.join(QLatin1Char(';'));
    if (!dateField.isEmpty())
        if (Field *date = master->findField(dateField))
            keys.values += QLatin1Char('\t') + date->asString();
    return keys;
}

} // namespace

bool TdmRadical::ApplyMaster(bool isPost)
{
    LoggedKeys keys = collectKeys(m_cdsMaster, keyFieldNames(), BillStatus.DateField);

    const TRadicalOwner *link = ownerLink();
    const bool adding = link && link->Mode() == TRadicalOwner::modeAdd;
    const int kind = !isPost       ? operationDelete
                     : SkipPostLog ? operationNotLogged
                     : adding      ? operationAdd
                                   : operationModify;
    // Applied directly, an add draws its number again on every attempt.
    const bool renumbered = !ApplyThroughPhantom && isPost && adding && AutoNumber &&
                            BillStatus.NumberingKind != TBillStatus::numberingSuppliedElsewhere;

    const bool wasApplying = m_applying;
    m_applying = true;
    bool result = false;
    m_lastApplyError.clear();
    try {
        if (editing(m_cdsMaster))
            m_cdsMaster->post();
        result = ApplyThroughPhantom ? applyThroughPhantom(isPost) : applyDirectly(isPost, adding);
    } catch (const std::exception &error) {
        // A record rule has told the user (or the operation was silently aborted); anything
        // else, a database that refused or could not be reached, is kept for the window.
        if (!dynamic_cast<const qor::EAbort *>(&error))
            m_lastApplyError = qor::exceptionMessage(error);
        qCInfo(qorDataLog) << "Applying the master failed:" << error.what();
        result = false;
    }
    m_applying = wasApplying;

    // The log names the number the document was saved (or last tried) with.
    if (renumbered && m_cdsMaster->active() && !m_cdsMaster->isEmpty())
        keys = collectKeys(m_cdsMaster, keys.names, BillStatus.DateField);

    if (result) {
        if (m_cdsPhantom && m_cdsPhantom->active())
            m_cdsPhantom->emptyDataSet();
        if (!isPost && m_decoder) {
            const QString program =
                m_decoder->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("Name"));
            QString reply;
            m_decoder->QuerySql(
                QStringLiteral("delete QORBGA where BGA001=%1 and BGA002=%2 ")
                    .arg(SqlQuoted(program), SqlQuoted(keys.raw.join(QStringLiteral(";|")))),
                0, reply);
        }
    }
    if (kind != operationNotLogged)
        LogOperation(kind, keys.names.join(QLatin1Char(';')), keys.values,
                     keys.labels.join(QLatin1Char(';')), result);
    return result;
}

bool TdmRadical::applyThroughPhantom(bool isPost)
{
    ClientDataSet *phantom = ensurePhantom();
    if (!phantom->active())
        FetchData(phantom, QString(), -1, QString());
    if (isPost) {
        CopyRecord(m_cdsMaster, phantom, true, false);
    } else {
        const QStringList doomed = currentKeyValues(m_cdsMaster, keyFieldNames());
        if (m_cdsMaster->state() == DataSetState::Browse)
            RestoreFromPhantom(true);
        // When another user has deleted the record already, the re-read drops it and moves
        // on to the next record: that one is not the user's to delete.
        if (doomed.isEmpty() || currentKeyValues(phantom, keyFieldNames()) == doomed)
            phantom->remove();
    }
    if (phantom->applyUpdates(0) == 0) {
        RefreshFromServer(m_cdsMaster, phantom);
        return true;
    }
    // The server refused the change: the snapshot drops it, the user's values stay in the
    // master so they can be corrected and saved again.
    ShowMessageById(QStringLiteral("110001002"));
    phantom->cancelUpdates();
    return false;
}

bool TdmRadical::applyDirectly(bool isPost, bool adding)
{
    ClientDataSet *phantom = ensurePhantom();
    if (!phantom->active())
        FetchData(phantom, QString(), -1, QString());
    const bool numbered = isPost && adding && AutoNumber &&
                          BillStatus.NumberingKind != TBillStatus::numberingSuppliedElsewhere;
    constexpr int attempts = 20;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (numbered) {
            if (m_cdsMaster->state() == DataSetState::Browse)
                m_cdsMaster->edit();
            AssignNextNumber(false);
            m_cdsMaster->post();
        } else if (!isPost && attempt == 1 && m_cdsMaster->state() == DataSetState::Browse) {
            const QStringList doomed = currentKeyValues(m_cdsMaster, keyFieldNames());
            RestoreFromPhantom(true);
            // A record another user has deleted meanwhile is dropped by the re-read, which
            // then loads the next record into the master: that one must stay.
            if (doomed.isEmpty() || currentKeyValues(m_cdsMaster, keyFieldNames()) == doomed)
                m_cdsMaster->remove();
        }
        if (m_cdsMaster->applyUpdates(0) == 0) {
            if (adding)
                AppendRecord(m_cdsMaster, phantom, true);
            RefreshFromServer(phantom, m_cdsMaster);
            CopyData(true);
            return true;
        }
        // A refused add with automatic numbering most likely met a number another user
        // took meanwhile: draw a new one after a pause. Anything else would fail again.
        if (!numbered || attempt == attempts) {
            // No re-read: it would load the server's rows into the master (the probe) and
            // lose what the user entered; the refused change stays for another attempt.
            ShowMessageById(QStringLiteral("110001002"));
            if (!isPost) {
                // A refused delete is nothing to correct: the row comes back, and with it
                // the rows the re-read before the delete moved to the snapshot.
                m_cdsMaster->cancelUpdates();
                CopyData(true);
            }
            return false;
        }
        pauseBeforeRetry();
    }
    return false;
}

void TdmRadical::LogOperation(int kind, const QString &keyNames, const QString &keyValues,
                              const QString &keyLabels, bool success)
{
    TRadicalOwner *link = ownerLink();
    if (!link)
        return;
    QString machine;
    ClientMachineName(QStringLiteral("PC"), machine);
    QString table;
    GetTableName(table);
    link->WriteUsageLog({ProgramId(), keyNames, keyValues, machine, operationCode(kind, success),
                         table, keyLabels, UserId, UserId});
}

void TdmRadical::RefreshFromServer(DataSet *target, ClientDataSet *probe)
{
    if (!target || !probe || !target->active())
        return;
    if (target->eof() && !target->isEmpty() && target->state() == DataSetState::Browse)
        target->last();
    if (!m_decoder)
        throw qor::Exception(tr("The data module has no connection to the host"));
    while (target->active() && !target->isEmpty()) {
        const QString where = KeyWhereClause(target, FieldTable);
        probe->setData(probe->dataRequest(m_decoder->MakeFilterPack(where, QString(), 0)));
        if (!probe->isEmpty()) {
            CopyRecord(probe, target, true, false);
            return;
        }
        target->remove();
    }
}

void TdmRadical::RestoreFromPhantom(bool fromServer)
{
    ClientDataSet *phantom = ensurePhantom();
    if (ApplyThroughPhantom) {
        if (fromServer)
            RefreshFromServer(m_cdsMaster, phantom);
        else
            FetchData(phantom, QString(), -1, QString());
        return;
    }
    // Replacing the master's rows while a record of it is being edited or inserted (a new
    // record asking for a refresh) would pull the record out from under the edit.
    if (editing(m_cdsMaster))
        return;
    CopyData(false);
    if (fromServer)
        RefreshFromServer(phantom, m_cdsMaster);
    else
        FetchData(m_cdsMaster, QString(), -1, QString());
}

void TdmRadical::CopyData(bool toMaster)
{
    ClientDataSet *phantom = ensurePhantom();
    ClientDataSet *source = toMaster ? static_cast<ClientDataSet *>(phantom) : m_cdsMaster;
    ClientDataSet *destination = toMaster ? static_cast<ClientDataSet *>(m_cdsMaster) : phantom;
    if (!source->active())
        return;
    // The copy holds the rows in storage order while either side may show them in an order
    // of its own: the current record is found again by its key, so an edit re-reads, or a
    // delete removes, the record the user chose.
    const QStringList keys = keyFieldNames();
    const QStringList values = currentKeyValues(source, keys);
    const int position = source->recNo();
    destination->setData(source->data());
    if (!keys.isEmpty() && !values.isEmpty()) {
        QVariantList keyValues;
        for (const QString &value : values)
            keyValues.append(value);
        if (destination->locate(keys.join(u';'),
                                keys.size() == 1 ? keyValues.front() : QVariant(keyValues)))
            return;
    }
    if (position > 0 && position <= destination->recordCount())
        destination->setRecNo(position);
}

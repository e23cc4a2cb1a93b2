#pragma once

#include "data/dm_radical_owner.h"
#include "data/ur_client_dataset.h"
#include "data/ur_interpreter.h"
#include "host/ur_decoder.h"
#include "platform/data/data_source.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

class TurADODataSet;

namespace qor
{
class ClientDataSet;
class DataSet;
class Field;
class ServerConnection;
} // namespace qor

// Document settings of a data module: which field holds the document date, the fixed
// prefix of generated numbers, the status field, the field shown last, and the numbering
// kind (0 none, 1 to 6 automatic, 7 supplied by other means).
struct TBillStatus {
    // The values of NumberingKind; a number starts with the prefix its kind gives (D is the
    // document date "yyyymmdd").
    enum NumberingKindValue : qint32 {
        numberingNone = 0,             // no automatic number; prefix D
        numberingDate = 1,             // prefix D
        numberingYearMonth = 2,        // prefix "yyyymm"
        numberingYear = 3,             // prefix "yyyy"
        numberingPrefixDate = 4,       // NumberPrefix + D
        numberingPrefixYearMonth = 5,  // NumberPrefix + "yyyymm"
        numberingPrefixYear = 6,       // NumberPrefix + "yyyy"
        numberingSuppliedElsewhere = 7 // the number comes by other means; keys are checked
    };

    QString DateField;
    QString NumberPrefix;
    QString StatusField;
    QString Reserved;
    QString TrailingField;
    qint32 NumberingKind = 0;
};

// The base data module of every plug-in module: the master dataset `cdsMaster` and its
// definition `ipMaster`, connected to the application server "DataProxy.Proxy", and the
// record rules every module shares — defaults and numbering of new records, audit stamps,
// required-field and duplicate-key checks, applying a post or a delete to the server, the
// usage log of changes, and the field text conventions for dates, times, percentages and
// numbers.
//
// The owner is the plug-in's window (a TRadicalOwner). Construction creates the components;
// DataModuleCreate() reads the context and connects to the server, so a descendant sets its
// definition and fields first. CreateModule<T>(owner) does both.
class TdmRadical : public QObject
{
    Q_OBJECT
public:
    explicit TdmRadical(QObject *owner);
    ~TdmRadical() override;

    // Constructs a module of class T (a descendant) and runs its creation.
    template <class T> static T *CreateModule(QObject *owner)
    {
        auto module = std::make_unique<T>(owner);
        module->DataModuleCreate();
        return module.release();
    }

    // --- components
    TurInterpreter *ipMaster() const { return m_ipMaster; }
    TurClientDataSet *cdsMaster() const { return m_cdsMaster; }
    qor::ClientDataSet *cdsPhantom() const { return m_cdsPhantom; }
    qor::ServerConnection *Connection() const { return m_connection; }
    qor::DataSource *FormDataSource() const { return m_formDataSource; }
    TurDecoder *Decoder() const { return m_decoder; }

    // --- configuration read by the record rules (descendants set them)
    bool RefreshOnNewRecord = false;
    bool ApplyOnPost = false;
    bool AutoNumber = false;
    QString DefaultOrderBy;
    QStringList RequiredFields;
    bool ApplyThroughPhantom = false;
    QString UserId;
    QString ConnectString;
    bool MinguoCalendar = false;
    QString DateSeparatorSetting;
    TBillStatus BillStatus;
    QVariant FieldTable;
    bool SkipPostLog = false;

    // --- creation and event handlers
    // A descendant adds its own creation (for example its `RequiredFields`) by overriding
    // this and calling the base first, which starts the list empty.
    virtual void DataModuleCreate();
    void cdsCommonNewRecord(qor::DataSet *dataSet);
    void cdsCommonBeforePost(qor::DataSet *dataSet);
    void cdsMasterAfterPost(qor::DataSet *dataSet);
    void cdsMasterAfterScroll(qor::DataSet *dataSet);

    // --- overridable operations
    virtual bool CheckRequiredFields(qor::DataSet *dataSet, bool showMessage);
    virtual void InitNewRecord(qor::DataSet *dataSet);
    virtual void ConnectProvider(qor::ServerConnection *connection);
    virtual void FetchData(qor::ClientDataSet *dataSet, const QString &where, qint32 maxRows,
                           const QString &orderBy);
    virtual void ArrangeTrailingField();
    virtual bool KeyExists(bool showMessage);
    virtual void AssignNextNumber(bool newRecord);
    virtual bool PromptKeyValue(const QString &fieldName);
    virtual void GetTableName(QString &tableName);
    virtual bool EnsureKeyValue(const QString &keyValuesText);
    virtual void ToggleAuditFields();

    // --- operations for forms and descendants
    void AttachDataSource(qor::DataSource *dataSource);
    void OpenMaster(const QString &where, const QString &orderBy, qint32 maxRows);
    void OpenMasterWithParam(const QString &where, const QString &value, const QString &orderBy,
                             qint32 maxRows);
    bool ApplyMaster(bool isPost);
    // Why the last ApplyMaster failed when nobody told the user: the message of an error
    // other than a silent abort (a record rule that failed has shown its own message).
    // Empty after a successful or silently aborted apply. The module itself stays quiet; the
    // window that asked for the apply tells the user.
    QString LastApplyError() const { return m_lastApplyError; }
    void RestoreFromPhantom(bool fromServer);
    void RefreshFromServer(qor::DataSet *target, qor::ClientDataSet *probe);
    void CopyData(bool toMaster);
    void NextNumber(int step, QString &number);
    void AssignNumberTo(const QString &ignored, const QString &fieldName);
    // The operation kinds of the usage log.
    enum OperationKind {
        operationNotLogged = 0, // a post while SkipPostLog is set
        operationAdd = 1,
        operationModify = 2,
        operationDelete = 3
    };
    void LogOperation(int kind, const QString &keyNames, const QString &keyValues,
                      const QString &keyLabels, bool success);
    bool IsAutoNumbering() const;
    void KeyValues(QStringList &values) const;
    void KeyValuesText(bool includeLast, QString &text) const;
    void FocusFirstKeyField();
    void FocusFirstDataField();
    void PasteRows(const QString &text, const QList<qor::Field *> &fields);
    // PasteRows into up to three fields; absent fields are skipped, keeping their pieces.
    void PasteRowsInto(const QString &text, qor::Field *field1, qor::Field *field2 = nullptr,
                       qor::Field *field3 = nullptr);
    // The owner window's coded query (QueryCodeValues); empty without an owner window.
    void LookupValue(const QString &codeTable, const QString &sequenceId,
                     const QStringList &paramValues, const QStringList &returnFields,
                     const QString &filter, QString &result);
    void FieldCondition(qor::Field *field, const QString &columnName, QString &condition) const;
    bool FieldHasValue(qor::Field *field) const;
    // A framework dataset on the host's answer to the statement, owned by the module.
    TurADODataSet *OpenQuery(const QString &sql, qint32 maxRows);
    // Shows a message by its nine-digit ID with the host's text; returns the box's result.
    int ShowMessageById(const QString &id, const QVariantList &arguments = {}, int flags = 0,
                        const QString &caption = QString());
    void GetFieldTableFromServer();
    // True when the key fields of both datasets hold the same values.
    bool KeysUnchanged(qor::DataSet *a, qor::DataSet *b) const;
    // The program ID the usage log carries: the owner's class name from its fifth
    // character on, in upper case.
    QString ProgramId() const;

    // --- field text handlers (bound by descendants to their fields' events)
    void DateFieldGetText(qor::Field *sender, QString &text, bool displayText);
    void DateFieldSetText(qor::Field *sender, const QString &text);
    void DateFieldValidate(qor::Field *sender);
    void TimeFieldGetText(qor::Field *sender, QString &text, bool displayText);
    void TimeFieldSetText(qor::Field *sender, const QString &text);
    void TimeFieldValidate(qor::Field *sender);
    void PercentFieldGetText(qor::Field *sender, QString &text, bool displayText);
    void PercentFieldSetText(qor::Field *sender, const QString &text);
    void NumberFieldSetText(qor::Field *sender, const QString &text);
    void AggregateFieldGetText(qor::Field *sender, QString &text, bool displayText);

protected:
    TRadicalOwner *ownerLink() const;
    // The key field names of the definition, in key order.
    QStringList keyFieldNames() const;
    qor::ClientDataSet *ensurePhantom();

private:
    bool applyThroughPhantom(bool isPost);
    bool applyDirectly(bool isPost, bool adding);

    TurInterpreter *m_ipMaster = nullptr;
    TurClientDataSet *m_cdsMaster = nullptr;
    QPointer<qor::ClientDataSet> m_cdsPhantom;
    qor::ServerConnection *m_connection = nullptr;
    QPointer<qor::DataSource> m_formDataSource;
    QPointer<TurDecoder> m_decoder;
    // Set while ApplyMaster runs: the posts it makes itself start no apply of their own.
    bool m_applying = false;
    QString m_lastApplyError;
};

// Whether a host answer holds rows: a closed or empty recordset, or one whose first field
// holds the host's marker "TABLE NO EXIST" or "NOT DATA", holds none.
bool HasRows(qor::DataSet *query);

// Text with every single quote doubled, in single quotes: a literal for SQL text.
QString SqlQuoted(const QString &text);

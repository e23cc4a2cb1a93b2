/*
 * Builds the data module of the entry-settings window: a table of field plans drives the creation
 * of the persistent master fields, and a generated XML project definition carries the SQL that
 * joins each account code to its name. The eleven account fields share one validator, which clears
 * or looks up the paired name field (code name + "C"). FetchData hands the creation-time field's
 * provider flags to the snapshot dataset the base module fetches into.
 */
#include "rvtpx42d.h"

#include "platform/core/exceptions.h"
#include "platform/data/client_data_set.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/data/field_defs.h"

namespace
{

using qor::FieldType;
using qor::ProviderFlag;
using qor::ProviderFlags;

// One persistent field: its name, display label, type, size (unused for BCD), provider flags and
// visibility.
struct FieldPlan {
    const char *name;
    const char *label;
    FieldType type;
    int size;
    ProviderFlags flags;
    bool visible;
};

// Provider flag sets: update only, where only, both, and the key set that adds InKey; the name
// columns carry no flag at all.
const ProviderFlags kNone = {};
const ProviderFlags kUpdate = ProviderFlag::InUpdate;
const ProviderFlags kWhereOnly = ProviderFlag::InWhere;
const ProviderFlags kUpdateWhere = ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere;
const ProviderFlags kKey = kUpdateWhere | ProviderFlag::InKey;

// Precision and scale of the two numeric reserved fields.
constexpr int kReservedPrecision = 13;
constexpr int kReservedScale = 4;

// Entries are in table order, which the constructor keeps; each account code JDF002 … JDF012 is
// followed by its name column with suffix "C".
const FieldPlan kFields[] = {
    {"JDF001", "分錄代號", FieldType::String, 6, kKey, true},
    {"JDF002", "存貨科目", FieldType::String, 10, kUpdate, true},
    {"JDF002C", "存貨科目名稱", FieldType::String, 20, kNone, true},
    {"JDF003", "借方自訂科目1", FieldType::String, 10, kUpdate, true},
    {"JDF003C", "借方自訂科目1名稱", FieldType::String, 20, kNone, true},
    {"JDF004", "借方自訂科目2", FieldType::String, 10, kUpdate, true},
    {"JDF004C", "借方自訂科目2名稱", FieldType::String, 20, kNone, true},
    {"JDF005", "借方自訂科目3", FieldType::String, 10, kUpdate, true},
    {"JDF005C", "借方自訂科目3名稱", FieldType::String, 20, kNone, true},
    {"JDF006", "預付貨款科目1", FieldType::String, 10, kUpdate, true},
    {"JDF006C", "預付貨款科目1名稱", FieldType::String, 20, kNone, true},
    {"JDF007", "預付貨款科目2", FieldType::String, 10, kUpdate, true},
    {"JDF007C", "預付貨款科目2名稱", FieldType::String, 20, kNone, true},
    {"JDF008", "預付貨款科目3", FieldType::String, 10, kUpdate, true},
    {"JDF008C", "預付貨款科目3名稱", FieldType::String, 20, kNone, true},
    {"JDF009", "應付帳款科目", FieldType::String, 10, kUpdate, true},
    {"JDF009C", "應付帳款科目名稱", FieldType::String, 20, kNone, true},
    {"JDF010", "貸方自訂科目1", FieldType::String, 10, kUpdate, true},
    {"JDF010C", "貸方自訂科目1名稱", FieldType::String, 20, kNone, true},
    {"JDF011", "貸方自訂科目2", FieldType::String, 10, kUpdate, true},
    {"JDF011C", "貸方自訂科目2名稱", FieldType::String, 20, kNone, true},
    {"JDF012", "貸方自訂科目3", FieldType::String, 10, kUpdate, true},
    {"JDF012C", "貸方自訂科目3名稱", FieldType::String, 20, kNone, true},
    {"JDF013", "預留欄位", FieldType::String, 10, kUpdate, false},
    {"JDF014", "預留欄位", FieldType::String, 10, kUpdate, false},
    {"JDF015", "預留欄位", FieldType::String, 2, kUpdate, false},
    {"JDF016", "預留欄位", FieldType::String, 1, kUpdate, false},
    {"JDF017", "預留欄位", FieldType::String, 20, kUpdate, false},
    {"JDF018", "預留欄位", FieldType::String, 20, kUpdate, false},
    {"JDF019", "預留欄位", FieldType::BCD, 0, kUpdate, false},
    {"JDF020", "預留欄位", FieldType::BCD, 0, kUpdate, false},
    {"JDF901", "建立者代號", FieldType::String, 8, kUpdate, true},
    {"JDF902", "建立時間", FieldType::String, 24, kWhereOnly, true},
    {"JDF903", "修改者代號", FieldType::String, 8, kUpdate, true},
    {"JDF904", "修改時間", FieldType::String, 24, kUpdateWhere, true},
};

// Account columns run from JDF002 to JDF012, eleven in all; the constructor and ProjectDefinition
// both use this range.
constexpr int kFirstAccount = 2;
constexpr int kLastAccount = 12;

QString accountNumber(int n)
{
    // Two digits, zero-padded: 2 gives "02", 12 gives "12", so "JDF0" + number forms the
    // six-character field name.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

TdmRvtpx42::TdmRvtpx42(QObject *owner) : TdmRadical(owner)
{
    setObjectName(QStringLiteral("dmRvtpx42"));
    ipMaster()->setMetaphorLines(ProjectDefinition());
    // Persistent fields exist before the dataset opens, in table order.
    for (const FieldPlan &plan : kFields) {
        qor::Field *field = qor::createField(plan.type);
        field->setFieldName(QString::fromLatin1(plan.name));
        field->setObjectName(QStringLiteral("cdsMaster") + field->fieldName());
        // BCD fields take precision and scale instead of a size, so their plan size of 0 is never
        // applied.
        if (plan.type == FieldType::BCD) {
            field->setPrecision(kReservedPrecision);
            field->setScale(kReservedScale);
        } else
            field->setSize(plan.size);
        field->setDisplayLabel(QString::fromUtf8(plan.label));
        field->setProviderFlags(plan.flags);
        field->setVisible(plan.visible);
        field->setDataSet(cdsMaster());
    }
    // Every account field gets the same validator; the sender argument tells it which code and
    // which name column to work on.
    for (int n = kFirstAccount; n <= kLastAccount; ++n)
        cdsMaster()
            ->fieldByName(QStringLiteral("JDF0") + accountNumber(n))
            ->setOnValidate([this](qor::Field *field) { cdsMasterJDF002Validate(field); });
}

QStringList TdmRvtpx42::ProjectDefinition()
{
    QStringList lines = {
        QStringLiteral("<?xml version=\"1.0\"?>"),
        QStringLiteral("<Projects Version=\"0.19\">"),
        QStringLiteral("<Project ProjectName=\"RVTPX42\" ProjectVersion=\"1.0.0.1\">"),
        QStringLiteral("<TableInfo Unique_Table=\"NWFJDF\" Unique_Keys=\"JDF001\">"),
        QStringLiteral("<SQL><![CDATA[select NWFJDF.* ,"),
    };
    // The eleven name columns, two to a line, then one join per account column.
    QString names;
    // Names are flushed after each odd n and after the last: pairs 2–3, 4–5, … 10–11 and 12 alone
    // give six lines, every name but the last ending in a comma.
    for (int n = kFirstAccount; n <= kLastAccount; ++n) {
        names += QStringLiteral("NDA%1.NDA002 as JDF0%1C").arg(accountNumber(n));
        if (n < kLastAccount)
            names += QLatin1Char(',');
        if (n % 2 == 1 || n == kLastAccount) {
            lines.append(names);
            names.clear();
        }
    }
    lines.append(QStringLiteral("  from NWFJDF"));
    // Each join aliases the account master as NDA + number, e.g. n = 2 gives "left join VMKNDA as
    // NDA02 on (NDA02.NDA001=JDF002)", the alias the name columns above select from.
    for (int n = kFirstAccount; n <= kLastAccount; ++n)
        lines.append(QStringLiteral("left join VMKNDA as NDA%1 on (NDA%1.NDA001=JDF0%1)")
                         .arg(accountNumber(n)));
    // The CDATA section and the SQL element close on the last join line rather than on a line of
    // their own.
    lines.last() += QStringLiteral("]]></SQL>");
    lines.append(QStringLiteral("</TableInfo>"));
    lines.append(QStringLiteral("</Project>"));
    lines.append(QStringLiteral("</Projects>"));
    return lines;
}

void TdmRvtpx42::cdsMasterJDF002Validate(qor::Field *sender)
{
    if (!sender || !sender->dataSet())
        return;
    // The name column is optional; without it the code is still checked but nothing is filled.
    qor::Field *name = sender->dataSet()->findField(sender->fieldName() + QLatin1Char('C'));
    if (sender->asString().isEmpty() && name)
        name->clear();
    // A field FieldHasValue rejects goes no further, so clearing a code never reaches the lookup.
    if (!FieldHasValue(sender))
        return;
    QString condition;
    // The condition is built on NDA001 from the sender's value; an empty lookup result means no
    // matching account.
    FieldCondition(sender, QStringLiteral("NDA001"), condition);
    QString result;
    LookupValue(QStringLiteral("VMKNDA"), QStringLiteral("001"), {},
                {QStringLiteral("NDA001"), QStringLiteral("NDA002")}, condition, result);
    if (result.isEmpty()) {
        ShowMessageById(QStringLiteral("310051005"), {sender->asString()}, 0);
        qor::abortSilently();
    }
    if (name)
        PasteRowsInto(result, nullptr, name);
}

void TdmRvtpx42::FetchData(qor::ClientDataSet *dataSet, const QString &where, qint32 maxRows,
                           const QString &orderBy)
{
    TdmRadical::FetchData(dataSet, where, maxRows, orderBy);
    // Only the snapshot dataset is adjusted; fetches into other datasets keep the base module's
    // definitions.
    if (!dataSet || dataSet != cdsPhantom())
        return;
    const QString created = QStringLiteral("JDF902");
    const int index = dataSet->fieldDefs().indexOf(created);
    // The flags are copied only when both this module's field and the fetched definition exist;
    // otherwise the fetched definitions stay as they came.
    if (const qor::Field *own = cdsMaster()->findField(created); own && index >= 0)
        dataSet->fieldDefs()[index].providerFlags = own->providerFlags();
}

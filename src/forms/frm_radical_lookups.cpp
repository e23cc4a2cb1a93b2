// The base window's lookups, coded queries and call-outs to the host's program windows.
#include "data/dm_radical.h"
#include "data/ur_ado_dataset.h"
#include "forms/frm_radical.h"
#include "host/property_routines.h"
#include "host/ur_decoder.h"
#include "platform/core/exceptions.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/widgets/data_grid.h"

#include <QLineEdit>
#include <memory>

namespace
{

// Rows in a result are split by a carriage return and fields by a tab, both when QueryCodeValues
// builds a result and when DistributeLookupResult reads one.
const QLatin1Char kRowSeparator('\r');
const QLatin1Char kFieldSeparator('\t');

// Every item gets a tab after it, including the last. ["a","b"] gives "a\tb\t", and an empty list
// gives an empty string.
QString tabTerminated(const QStringList &items)
{
    QString text;
    for (const QString &item : items)
        text += item + kFieldSeparator;
    return text;
}

// These are the same host markers that the column-layout code rejects.
bool isMarker(const QString &text)
{
    return text == QLatin1String("TABLE NO EXIST") || text == QLatin1String("NOT DATA");
}

} // namespace

// A target of the form "TABLE-WINDOW" names its window directly. Otherwise, and also when the text
// after the first dash is empty (as in "QORDGA-"), the window is chosen by table. Example: for
// QORDFA and class "TfrmDSVOrder", mid(4,3) of "TFRMDSVORDER" is "DSV", which gives UWDsvcust. An
// unknown table falls back to UWcommon.
QString TfrmRadical::LookupWindowName(const QString &lookupTarget, const QString &formClassName,
                                      const QString &programName)
{
    const qsizetype dash = lookupTarget.indexOf(QLatin1Char('-'));
    const QString table = dash < 0 ? lookupTarget : lookupTarget.left(dash);
    const QString window = dash < 0 ? QString() : lookupTarget.mid(dash + 1);
    if (!window.isEmpty())
        return window;
    if (table == QLatin1String("QORDEA"))
        return QStringLiteral("UWgoods");
    if (table == QLatin1String("QORDFA") || table == QLatin1String("QORDHA"))
        return formClassName.toUpper().mid(4, 3) == QLatin1String("DSV")
                   ? QStringLiteral("UWDsvcust")
                   : QStringLiteral("UWcust");
    if (table == QLatin1String("QORDGA"))
        return programName.left(3).toUpper() == QLatin1String("RVT")
                   ? QStringLiteral("UWSUPPLY-RVT")
                   : QStringLiteral("UWsupply");
    if (table == QLatin1String("GOFFJA"))
        return QStringLiteral("UWPARTNER");
    return QStringLiteral("UWcommon");
}

// All form parameters, including the active control's current text, are queued on the decoder
// before OpenHostForm opens the chosen window. That window's answer is what lands in result.
// LookupHook runs after the fixed parameters and before the value is read.
void TfrmRadical::OpenLookup(const QString &lookupTarget, const QString &sequenceId,
                             const QStringList &paramValues, const QStringList &returnFields,
                             bool multiSelect, QString &result)
{
    // This is the text before the first dash, or the whole target when there is no dash, matching
    // the table used by LookupWindowName.
    const QString table = lookupTarget.section(QLatin1Char('-'), 0, 0);
    TurDecoder *decoder = m_decoder;
    decoder->AddFormParam(QStringLiteral("TableName"), table, true);
    decoder->AddFormParam(QStringLiteral("SeqID"), sequenceId, false);
    decoder->AddFormParam(QStringLiteral("ParamValues"), tabTerminated(paramValues), false);
    decoder->AddFormParam(QStringLiteral("ReturnFields"), tabTerminated(returnFields), false);
    decoder->AddFormParam(QStringLiteral("MultiSelected"),
                          multiSelect ? QStringLiteral("True") : QStringLiteral("False"), false);
    decoder->AddFormParam(QStringLiteral("MPowerKind"),
                          decoder->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("AppPower")),
                          false);
    LookupHook(lookupTarget, sequenceId);

    QString value;
    // The value is the grid's selected field text, a QLineEdit's text, or the Text property of a
    // TCustomEdit descendant. In any other case, or when no control is active, the value is empty.
    if (QWidget *control = activeControl()) {
        if (InheritsFromName(control->metaObject(), QStringLiteral("TwwDBGrid"))) {
            auto *grid = qobject_cast<qor::DataGrid *>(control);
            if (const qor::Field *field = grid ? grid->selectedField() : nullptr)
                value = field->text();
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            value = edit->text();
        } else if (InheritsFromName(control->metaObject(), QStringLiteral("TCustomEdit")) &&
                   HasPropByName(control, QStringLiteral("Text"))) {
            value = GetStrPropByName(control, QStringLiteral("Text"));
        }
    }
    decoder->AddFormParam(QStringLiteral("Value"), value, false);

    QString program;
    GetProgramName(program);
    const QString window =
        LookupWindowName(lookupTarget, QString::fromLatin1(metaObject()->className()), program);
    decoder->OpenHostForm(window, result);
}

// result is cleared first, so every early return leaves it empty. Rows are joined by "\r" and
// fields by "\t", with no trailing separator. Example: the return fields [Code, Name] over the
// rows (01, A) and (02, B) give "01\tA\r02\tB". A return field missing from the rows adds no text
// but keeps its tab, so later fields keep their positions.
void TfrmRadical::QueryCodeValues(const QString &codeTable, const QString &sequenceId,
                                  const QStringList &paramValues, const QStringList &returnFields,
                                  const QString &filter, QString &result)
{
    result.clear();
    auto rows = std::make_unique<TurADODataSet>(this);
    QString reply;
    m_decoder->QueryCode(codeTable, sequenceId, filter, paramValues, QString(), -1, reply);
    rows->LoadFromString(reply);
    if (!rows->active() || rows->isEmpty() || rows->fieldCount() == 0)
        return;
    rows->first();
    // The host's "nothing there" answers are rows too; they are no match.
    if (isMarker(rows->field(0)->asString()))
        return;
    QString text;
    while (!rows->eof()) {
        for (qsizetype i = 0; i < returnFields.size(); ++i) {
            if (const qor::Field *field = rows->findField(returnFields.at(i)))
                text += field->text();
            if (i + 1 < returnFields.size())
                text += kFieldSeparator;
        }
        rows->next();
        if (!rows->eof())
            text += kRowSeparator;
    }
    result = text;
}

// A data-aware control writes into its field and puts a browsing dataset into edit first. Other
// controls get Text, text or Caption, in that order of preference. Any non-null control returns
// true, even when nothing was written.
bool TfrmRadical::SetControlValue(QObject *control, const QString &text)
{
    if (!control)
        return false;
    if (HasPropByName(control, QStringLiteral("DataSource")) &&
        HasPropByName(control, QStringLiteral("DataField"))) {
        auto *source = qobject_cast<qor::DataSource *>(
            GetComponentObject(control, QStringLiteral("DataSource"), nullptr));
        const QString fieldName = GetStrPropByName(control, QStringLiteral("DataField"));
        if (source && source->dataSet()) {
            qor::DataSet *dataSet = source->dataSet();
            qor::Field *field = dataSet->fieldByName(fieldName);
            if (dataSet->state() == qor::DataSetState::Browse)
                dataSet->edit();
            field->setText(text);
        }
    } else if (HasPropByName(control, QStringLiteral("Text"))) {
        SetStrPropByName(control, QStringLiteral("Text"), text);
    } else if (HasPropByName(control, QStringLiteral("text"))) {
        // Plain Qt edits and labels publish the same property in lower case.
        SetStrPropByName(control, QStringLiteral("text"), text);
    } else if (HasPropByName(control, QStringLiteral("Caption"))) {
        SetStrPropByName(control, QStringLiteral("Caption"), text);
    }
    return true;
}

// Only the first row is used. Its first three fields go to the three controls in order, for
// example "01\tA\r02\tB" sets control1 to "01" and control2 to "A" and leaves control3 alone. A
// null control is skipped.
void TfrmRadical::DistributeLookupResult(const QString &result, QObject *control1,
                                         QObject *control2, QObject *control3)
{
    if (result.isEmpty())
        return;
    const QStringList pieces = result.section(kRowSeparator, 0, 0).split(kFieldSeparator);
    QObject *const controls[] = {control1, control2, control3};
    for (qsizetype i = 0; i < 3 && i < pieces.size(); ++i)
        SetControlValue(controls[i], pieces.at(i));
}

void TfrmRadical::PasteLookupRows(const QString &result, qor::Field *field1, qor::Field *field2,
                                  qor::Field *field3)
{
    // The whole multi-row result goes to the data module. Nothing happens without a data module or
    // with an empty result.
    if (m_dataModule && !result.isEmpty())
        m_dataModule->PasteRowsInto(result, field1, field2, field3);
}

void TfrmRadical::CallProgram(const QString &window, const QStringList &keyNames,
                              const QStringList &keyValues, const QStringList &paramValues,
                              QString &result)
{
    // Extra key values beyond the key names are ignored. Too few values fail before any parameter
    // is queued.
    if (keyValues.size() < keyNames.size())
        throw qor::Exception(tr("The program %1 was given %2 key names but only %3 key values.")
                                 .arg(window)
                                 .arg(keyNames.size())
                                 .arg(keyValues.size()));
    TurDecoder *decoder = m_decoder;
    decoder->AddFormParam(QStringLiteral("_Parent"),
                          decoder->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("Name")),
                          true);
    decoder->AddFormParam(QStringLiteral("_ParentLimit"),
                          decoder->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("AppPower")),
                          false);
    decoder->AddFormParam(QStringLiteral("_KeyCount"), QString::number(keyNames.size()), false);
    for (qsizetype i = 0; i < keyNames.size(); ++i) {
        // Parameters are numbered from 1. For example, keys [A, B] give _KeyCount "2", then
        // _KeyName1/_KeyValue1 and _KeyName2/_KeyValue2.
        decoder->AddFormParam(QStringLiteral("_KeyName%1").arg(i + 1), keyNames.at(i), false);
        decoder->AddFormParam(QStringLiteral("_KeyValue%1").arg(i + 1), keyValues.at(i), false);
    }
    decoder->AddFormParam(QStringLiteral("_ParamCount"), QString::number(paramValues.size()),
                          false);
    for (qsizetype i = 0; i < paramValues.size(); ++i)
        decoder->AddFormParam(QStringLiteral("_ParamValue%1").arg(i + 1), paramValues.at(i), false);
    decoder->OpenHostForm(window, result);
}

void TfrmRadical::CallProgramWithParams(const QString &window, const QStringList &paramValues,
                                        QString &result)
{
    // This sends _KeyCount "0" and no key parameters.
    CallProgram(window, {}, {}, paramValues, result);
}

// The single-table window's services around the grid and other programs: the calculator,
// column layouts, the export library, copying column settings, and the host call-outs.

#include "data/dm_radical.h"
#include "forms/frm_single.h"
#include "forms/toolbar_single.h"
#include "host/property_routines.h"
#include "host/ur_decoder.h"
#include "platform/core/application.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace
{

// The platform's file name of a library the product names by its base name.
QString libraryFileName(const QString &baseName)
{
    return QStringLiteral("lib") + baseName + QStringLiteral(".so");
}

bool isFloatOrBcd(const qor::Field *field)
{
    return field &&
           (field->dataType() == qor::FieldType::Float || field->dataType() == qor::FieldType::BCD);
}

// The first piece of the first line of a host reply.
QString firstValue(const QString &reply)
{
    return reply.section(QLatin1Char('\r'), 0, 0).section(QLatin1Char('\t'), 0, 0);
}

} // namespace

bool TfrmSingle::fileInSystemOrCustom(const QString &fileName, QString &path)
{
    for (const char *folder : {"System", "Custom"}) {
        const QString dir =
            Decoder()->ReadValue(QStringLiteral("PathInfo"), QString::fromLatin1(folder));
        if (dir.isEmpty())
            continue;
        const QString candidate = QDir(dir).filePath(fileName);
        if (QFileInfo::exists(candidate)) {
            path = candidate;
            return true;
        }
    }
    path.clear();
    return false;
}

QString TfrmSingle::exportLibraryPath()
{
    const QString system =
        Decoder()->ReadValue(QStringLiteral("PathInfo"), QStringLiteral("System"));
    return QDir(system).filePath(libraryFileName(QStringLiteral("ExportExcelDataModule")));
}

void TfrmSingle::CallOut(const QString &program, const QStringList &keyNames,
                         const QStringList &keyValues, const QStringList &params, QString &reply)
{
    TurDecoder *decoder = Decoder();
    decoder->AddFormParam(QStringLiteral("_Parent"),
                          decoder->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("Name")),
                          true);
    decoder->AddFormParam(QStringLiteral("_ParentLimit"),
                          decoder->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("AppPower")),
                          false);
    decoder->AddFormParam(QStringLiteral("_KeyCount"), QString::number(keyNames.size()), false);
    for (int i = 0; i < keyNames.size(); ++i) {
        decoder->AddFormParam(QStringLiteral("_KeyName%1").arg(i + 1), keyNames.at(i), false);
        decoder->AddFormParam(QStringLiteral("_KeyValue%1").arg(i + 1), keyValues.value(i), false);
    }
    decoder->AddFormParam(QStringLiteral("_ParamCount"), QString::number(params.size()), false);
    for (int i = 0; i < params.size(); ++i)
        decoder->AddFormParam(QStringLiteral("_ParamValue%1").arg(i + 1), params.at(i), false);
    decoder->OpenHostForm(program, reply);
}

void TfrmSingle::OnF12Key(quint16 &, QWidget *activeControl)
{
    if (Mode() != 1 && Mode() != 2)
        return;
    if (activeControl && HasPropByName(activeControl, QStringLiteral("DataField")) &&
        !(HasPropByName(activeControl, QStringLiteral("ReadOnly")) &&
          activeControl->property("ReadOnly").toBool())) {
        qor::DataSet *master = MasterDataSet();
        qor::Field *field =
            master ? master->findField(activeControl->property("DataField").toString()) : nullptr;
        if (isFloatOrBcd(field)) {
            try {
                putCalculatorValue(activeControl, nullptr);
            } catch (const std::exception &) {
                // A calculator that fails leaves the value as it was.
            }
            return;
        }
    }
    QWidget *grid = nullptr;
    for (QWidget *w = activeControl; w && !grid; w = w->parentWidget())
        if (w == gdMaster)
            grid = w;
    if (!grid || !gdMaster->model() || !gdMaster->currentIndex().isValid())
        return;
    const QString fieldName =
        gdMaster->model()
            ->headerData(gdMaster->currentIndex().column(), Qt::Horizontal, Qt::UserRole)
            .toString();
    qor::DataSet *master = MasterDataSet();
    qor::Field *field = master ? master->findField(fieldName) : nullptr;
    if (!field || !field->canModify() || !isFloatOrBcd(field))
        return;
    if (master->state() != qor::DataSetState::Edit && master->state() != qor::DataSetState::Insert)
        master->edit();
    putCalculatorValue(nullptr, field);
}

void TfrmSingle::putCalculatorValue(QWidget *control, qor::Field *field)
{
    QString reply;
    CallOut(QStringLiteral("UWCALCULATOR"), {}, {}, {}, reply);
    if (reply.isEmpty())
        return;
    const QString value = firstValue(reply);
    if (field) {
        field->setText(value);
        return;
    }
    if (qor::Field *bound = BoundField(control))
        bound->setText(value);
    else if (HasPropByName(control, QStringLiteral("Text")))
        control->setProperty("Text", value);
}

void TfrmSingle::gdMasterTitleButtonClick(const QString &fieldName)
{
    if (Mode() != 0 || fieldName.isEmpty())
        return;
    if (gdMaster->metaObject()->indexOfMethod("SortByTitle(QString)") >= 0)
        QMetaObject::invokeMethod(gdMaster, "SortByTitle", Q_ARG(QString, fieldName));
}

void TfrmSingle::gdMasterIButtonMouseUp(Qt::MouseButton button)
{
    if (Mode() != 0)
        return;
    disconnect(nbtnFieldVisControl, nullptr, this, nullptr);
    connect(nbtnFieldVisControl, &QAction::triggered, this, [this] { FieldVisConClick(); });
    if (button != Qt::LeftButton)
        pmFieldControl->popup(gdMasterIButton->mapToGlobal(QPoint(0, 0)));
}

void TfrmSingle::FieldVisConClick()
{
    if (RunColumnVisibility(gdMaster)) {
        LoadColumnLayout(gdMaster);
        update();
    }
}

void TfrmSingle::FixBtnClick()
{
    if (Mode() == 0)
        RunFixedColumns(gdMaster);
}

void TfrmSingle::btnDispatchClick()
{
    QString path;
    if (!fileInSystemOrCustom(libraryFileName(QStringLiteral("DispatchFieldVisSet")), path))
        return;
    QString program;
    GetProgramName(program);
    QString reply;
    CallOut(QStringLiteral("DispatchFieldVisSet"), {}, {}, {program}, reply);
}

void TfrmSingle::ResetGridLayout(QObject *grid)
{
    const QString sql =
        QStringLiteral("delete from QORBCB  where BCB001=%1 and BCB002=%2 and BCB004=%3 ")
            .arg(SqlQuoted(Decoder()->ReadValue(QStringLiteral("UsrInfo"), QStringLiteral("ID"))),
                 SqlQuoted(Decoder()->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("Name"))),
                 SqlQuoted(grid ? grid->objectName() : QString()));
    QString reply;
    Decoder()->QuerySql(sql, 0, reply);
    close();
}

void TfrmSingle::excel1Click()
{
    const QString path = exportLibraryPath();
    if (!QFileInfo::exists(path))
        return;
    if (ShowMessageById(QStringLiteral("110001029"), {}, mbYesNo, QString()) != idYes)
        return;
    RunExportLibrary(path);
}

bool TfrmSingle::RunExportLibrary(const QString &path)
{
    QLibrary library(path);
    if (!library.load())
        return false;
    using ExportFunction = void (*)(QObject *);
    auto exportData = reinterpret_cast<ExportFunction>(library.resolve("ExportDataModuleToExcel"));
    struct Unload {
        QLibrary &library;
        ~Unload() { library.unload(); }
    } unload{library};
    if (!exportData)
        return false;
    exportData(DataModule());
    return true;
}

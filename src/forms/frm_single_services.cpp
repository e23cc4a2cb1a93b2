// The single-table window's services around the grid and other programs: the calculator,
// column layouts, the export library and copying column settings.

#include "controls/ur_db_grid.h"
#include "data/dm_radical.h"
#include "forms/column_layout.h"
#include "forms/frm_single.h"
#include "forms/toolbar_single.h"
#include "host/property_routines.h"
#include "host/ur_decoder.h"
#include "platform/core/application.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/widgets/popup_menu.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace
{

// The platform's file name of a library the product names by its base name.
QString libraryFileName(const QString &baseName)
{
    // For example, "DispatchFieldVisSet" gives "libDispatchFieldVisSet.so".
    return QStringLiteral("lib") + baseName + QStringLiteral(".so");
}

bool isFloatOrBcd(const qor::Field *field)
{
    return field &&
           (field->dataType() == qor::FieldType::Float || field->dataType() == qor::FieldType::BCD);
}

} // namespace

QString TfrmSingle::LibraryFileName(const QString &baseName)
{
    return libraryFileName(baseName);
}

bool TfrmSingle::fileInSystemOrCustom(const QString &fileName, QString &path)
{
    // The System folder is tried before Custom, and the first folder holding the file wins.
    // Folders with no configured path are skipped.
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
    // On failure path is left empty rather than holding a stale value.
    path.clear();
    return false;
}

QString TfrmSingle::exportLibraryPath()
{
    const QString system =
        Decoder()->ReadValue(QStringLiteral("PathInfo"), QStringLiteral("System"));
    // Only the System folder is used here, and the file may not exist; excel1Click checks for it.
    return QDir(system).filePath(libraryFileName(QStringLiteral("ExportExcelDataModule")));
}

void TfrmSingle::OnF12Key(quint16 &, QWidget *activeControl)
{
    // The calculator opens only in modes 1 and 2, the edit and add modes.
    if (Mode() != 1 && Mode() != 2)
        return;
    // A control without a ReadOnly property counts as writable.
    if (activeControl && HasPropByName(activeControl, QStringLiteral("DataField")) &&
        !(HasPropByName(activeControl, QStringLiteral("ReadOnly")) &&
          activeControl->property("ReadOnly").toBool())) {
        qor::DataSet *master = MasterDataSet();
        qor::Field *field =
            master ? master->findField(activeControl->property("DataField").toString()) : nullptr;
        // A bound field that is not Float or BCD falls through to the grid search below.
        if (isFloatOrBcd(field)) {
            try {
                QString reply;
                CallProgramWithParams(QStringLiteral("UWCALCULATOR"), {}, reply);
                DistributeLookupResult(reply, activeControl);
            } catch (const std::exception &) {
                // A calculator that fails leaves the value as it was.
            }
            return;
        }
    }
    // The grid itself, or its cell editor (which sits inside the grid's viewport).
    TwwDBGrid *grid = nullptr;
    // The search walks up from the focused widget, so a cell editor inside the viewport still
    // finds its grid.
    for (QWidget *w = activeControl; w && !grid; w = w->parentWidget())
        grid = qobject_cast<TwwDBGrid *>(w);
    qor::Field *field = grid ? grid->selectedField() : nullptr;
    // The grid's selected field must be modifiable and of type Float or BCD.
    if (!field || !field->canModify() || !isFloatOrBcd(field))
        return;
    qor::DataSet *dataSet = field->dataSet();
    // The data set is put into Edit before the result is pasted, unless it is already editing or
    // inserting.
    if (dataSet->state() != qor::DataSetState::Edit &&
        dataSet->state() != qor::DataSetState::Insert)
        dataSet->edit();
    QString reply;
    CallProgramWithParams(QStringLiteral("UWCALCULATOR"), {}, reply);
    PasteLookupRows(reply, field);
}

void TfrmSingle::gdMasterCalcCellColors(QObject *, qor::Field *field, qor::GridDrawState state,
                                        bool, qor::GridFont &font, QBrush &brush)
{
    gdMaster->CalcCellColors(field, state, font, brush, true, true);
}

void TfrmSingle::gdMasterCalcTitleAttributes(QObject *, const QString &fieldName, qor::GridFont &,
                                             QBrush &brush, Qt::Alignment &)
{
    gdMaster->CalcTitleAttributes(brush, fieldName);
}

void TfrmSingle::gdMasterCalcTitleImage(QObject *, qor::Field *field,
                                        qor::TitleImageAttributes &attributes)
{
    gdMaster->CalcTitleImage(field, attributes);
}

void TfrmSingle::gdMasterTitleButtonClick(QObject *, const QString &fieldName)
{
    // Sorting by clicking a title works only in mode 0.
    if (Mode() == 0)
        gdMaster->SortByTitle(fieldName);
}

void TfrmSingle::gdMasterIButtonMouseUp(Qt::MouseButton button)
{
    if (Mode() != 0)
        return;
    // The click handler is bound again on each mouse-up in mode 0. Any button but the left one
    // opens the menu at the button's top-left corner.
    nbtnFieldVisControl->setOnClick([this](QObject *) { FieldVisConClick(); });
    if (button != Qt::LeftButton)
        pmFieldControl->popupAt(gdMasterIButton->mapToGlobal(QPoint(0, 0)));
}

void TfrmSingle::FieldVisConClick()
{
    qor::DataSet *dataSet = gdMaster->dataSet();
    QStringList saved;
    for (const TColumnLayoutEntry &entry :
         ReadColumnLayout(gdMaster->objectName(), QStringLiteral("T")))
        saved.append(entry.FieldName);
    // From the end, so removing a line leaves the lines still to visit in place.
    for (qsizetype i = saved.size() - 1; i >= 0; --i) {
        qor::Field *field = dataSet ? dataSet->findField(saved.at(i)) : nullptr;
        if (!field || field->providerFlags().testFlag(qor::ProviderFlag::Hidden))
            saved.removeAt(i);
        else
            saved[i] = field->displayLabel() + QLatin1Char('\t') + saved.at(i);
    }
    QStringList visible;
    int fixedCount = gdMaster->fixedCols();
    // saved serves as both the input and the output list, and fixedCount comes back holding the
    // chosen number of fixed columns.
    if (!ExecuteFieldVisibility(gdMaster, saved, gdMaster->fixedCols(), fixedCount, saved, visible))
        return;
    // Both lists are written before the layout is loaded again, so the grid picks up the new
    // choice.
    SaveColumnLayout(gdMaster, saved, 0, false);
    SaveColumnLayout(gdMaster, visible, fixedCount, true);
    LoadColumnLayout(gdMaster);
    update();
}

void TfrmSingle::FixBtnClick()
{
    if (Mode() == 0)
        ExecuteFixedColumns(gdMaster);
}

void TfrmSingle::btnDispatchClick()
{
    QString path;
    // When the library is in neither folder, the call returns without a word.
    if (!fileInSystemOrCustom(libraryFileName(QStringLiteral("DispatchFieldVisSet")), path))
        return;
    QString program;
    GetProgramName(program);
    QString reply;
    CallProgramWithParams(QStringLiteral("DispatchFieldVisSet"), {program}, reply);
}

void TfrmSingle::ResetGridLayout(QObject *grid)
{
    // Each value goes through SqlQuoted. A null grid matches on an empty grid name.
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
    // The library must exist before the user is even asked.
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
    // The guard unloads the library on every return after a successful load, including when the
    // symbol is missing.
    struct Unload {
        QLibrary &library;
        ~Unload() { library.unload(); }
    } unload{library};
    using ExportFunction = void (*)(QObject *);
    // The export entry point takes the data module as a QObject pointer and returns nothing.
    auto exportData = reinterpret_cast<ExportFunction>(library.resolve("ExportDataModuleToExcel"));
    if (!exportData)
        return false;
    exportData(DataModule());
    return true;
}

// The library's one entry point, looked up by name by the window that loads the library.

#include "exporter/data_module_export.h"

#include <QObject>
#include <QtGlobal>

// Exports the rows of the data module's master dataset to an .xlsx workbook the user
// chooses (data_module_export.h). Nothing escapes to the caller: every failure is shown to
// the user.
extern "C" Q_DECL_EXPORT void ExportDataModuleToExcel(QObject *dataModule)
{
    try {
        exporter::exportDataModule(dataModule);
    } catch (...) {
        // exportDataModule reports its own errors; nothing may cross the library border.
    }
}

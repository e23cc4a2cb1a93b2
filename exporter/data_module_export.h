#pragma once

#include <QDate>
#include <QString>

class QObject;
class QWidget;

namespace qor
{
class DataSet;
}

namespace exporter
{

class ExportProgress;

// The rows a data module exports: its master dataset, the child named "cdsMaster"; null
// when it has none.
qor::DataSet *masterDataSetOf(QObject *dataModule);

// The window a data module belongs to: the first widget among its owners; null when none.
QWidget *windowOf(QObject *dataModule);

// The window caption without the mode suffix the single-table form appends ("- 新增",
// "- 修改", "- 瀏覽", "- 共 25筆資料").
QString captionBase(const QString &caption);

// The proposed file name: the caption's base, "_", the day as yyyymmdd, ".xlsx"; characters
// a file name cannot hold become "_"; "匯出資料" stands in for an empty caption.
QString defaultFileName(const QString &caption, const QDate &day);

// The whole export a user starts from the grid's menu, in this order:
//   1. find the master dataset (a missing or closed one is reported and nothing else
//      happens); fetch the rows the server still holds;
//   2. ask where to save (qor::DesktopServices::saveFileName), proposing defaultFileName()
//      in the user's documents folder; a cancel ends here;
//   3. write the workbook (workbook_writer.h) with the progress given, or the progress
//      window when none is given; a cancel there ends without a file and without a message;
//   4. open the file with the desktop's default application; when there is none, tell the
//      user where the file was saved.
// Errors are shown to the user in a message box titled "匯出資料至 Excel" (nothing is
// half-written) and never leave this function. Returns the saved path; empty when nothing
// was saved.
QString exportDataModule(QObject *dataModule, ExportProgress *progress = nullptr);

} // namespace exporter

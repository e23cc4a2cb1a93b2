#pragma once

#include "exporter/sheet_columns.h"
#include "platform/core/exceptions.h"

#include <QList>
#include <QString>

namespace qor
{
class DataSet;
}

namespace exporter
{

class ExportProgress;

// An export that could not be written; the message tells the user why, in their words.
class ExportError : public qor::Exception
{
public:
    using Exception::Exception;
};

// Writes the dataset's rows, in the order the dataset shows them, into a one-sheet .xlsx
// workbook: a bold header row of the columns' labels, frozen, with an autofilter over the
// header and every row; cells typed as the columns say (sheet_columns.h). Text longer than
// a spreadsheet cell holds (32,767 characters) is cut there; numbers a spreadsheet cannot
// hold exactly (integers beyond 2^53, infinities) are written as the text the user sees.
//
// The file appears at path only when it is complete: the workbook is assembled under a
// hidden temporary name in the same folder and renamed over path at the end. A failure or a
// cancel therefore leaves no file behind, and a file already at path stays as it was.
//
// Returns false when the progress reported a cancel. Raises ExportError with the reason
// when the file cannot be written (missing folder, no permission, too many rows or
// columns, disk full); an exception raised by a field while its text is read propagates
// after the same clean-up.
bool writeWorkbook(const qor::DataSet &dataSet, const QList<SheetColumn> &columns,
                   const QString &sheetName, const QString &path, ExportProgress *progress);

// A worksheet name made from a caption: the characters a sheet name cannot hold become
// "_", cut to 31 characters; "Sheet1" when nothing is left.
QString sheetNameFor(const QString &caption);

} // namespace exporter

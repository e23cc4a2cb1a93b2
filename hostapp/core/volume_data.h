#pragma once

#include <QSqlDatabase>

namespace qor::host
{

// Fills an existing database (schema loaded) with generated rows for benchmarks: `accounts`
// detail accounts in VMKNDA (codes "8" + 7 digits) and `rows` NWFJDF entries (codes "V" + 5
// base-36 digits) whose account columns name generated accounts. Rows generated earlier are
// replaced, other rows are kept. Deterministic: the same counts give the same rows. One
// transaction; EDatabaseError when counts are out of range (rows 0 … 60,466,176; accounts 1
// … 9,999,999 when rows > 0) or the database refuses a row.
void generateVolumeData(QSqlDatabase db, int rows, int accounts);

} // namespace qor::host

/*
 * Fills the NWFJDF and VMKNDA tables with deterministic generated rows inside one transaction.
 * generateVolumeData checks the counts and deletes rows generated earlier by their code patterns.
 * It then reuses one QSqlQuery, preparing an insert once per table and binding values for each
 * row. prepare and exec turn a driver failure into EDatabaseError, and any exception rolls the
 * transaction back.
 */
#include "hostapp/core/volume_data.h"

#include "platform/core/exceptions.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qor::host
{

namespace
{

constexpr int kMaxRows = 60466176; // 36^5 entry codes after the "V"
constexpr int kMaxAccounts = 9999999;

QString entryCode(int n)
{
    // The number is written in base 36, upper-cased and padded to five digits: 0 gives V00000, 36
    // gives V00010, and 60466175 gives VZZZZZ.
    return QStringLiteral("V") + QString::number(n, 36).toUpper().rightJustified(5, u'0');
}

QString accountCode(int n)
{
    // 0 gives 80000000 and 9999999 gives 89999999: always eight characters, which is the form the
    // '8_______' delete pattern matches.
    return QStringLiteral("8") + QString::number(n).rightJustified(7, u'0');
}

void prepare(QSqlQuery &q, const QString &sql)
{
    if (!q.prepare(sql))
        throw EDatabaseError(
            QStringLiteral("Generating rows failed: %1").arg(q.lastError().databaseText()));
}

void exec(QSqlQuery &q, const char *what)
{
    if (!q.exec())
        throw EDatabaseError(QStringLiteral("Generating %1 failed: %2")
                                 .arg(QLatin1String(what), q.lastError().databaseText()));
}

} // namespace

void generateVolumeData(QSqlDatabase db, int rows, int accounts)
{
    if (rows < 0 || rows > kMaxRows)
        throw EDatabaseError(QStringLiteral("The number of rows must be 0 to %1.").arg(kMaxRows));
    // Zero accounts is accepted only together with zero rows, because each entry draws its account
    // codes from the generated accounts.
    if (accounts < 0 || accounts > kMaxAccounts || (rows > 0 && accounts < 1))
        throw EDatabaseError(
            QStringLiteral("The number of accounts must be 1 to %1.").arg(kMaxAccounts));
    if (!db.transaction())
        throw EDatabaseError(
            QStringLiteral("The database refused a transaction: %1").arg(db.lastError().text()));
    try {
        QSqlQuery q(db);
        // Both delete patterns match only the generated code forms, so rows the schema or demo
        // data put there stay.
        prepare(q, QStringLiteral("DELETE FROM NWFJDF WHERE JDF001 LIKE 'V%'"));
        exec(q, "entries");
        prepare(q, QStringLiteral("DELETE FROM VMKNDA WHERE NDA001 LIKE '8_______'"));
        exec(q, "accounts");

        prepare(q,
                QStringLiteral(
                    "INSERT INTO VMKNDA (NDA001, NDA002, NDA003, NDA004, NDA005, NDA006, NDA007, "
                    "NDA901, NDA902, NDA903, NDA904) VALUES (?, ?, 3, ?, '', 'T', ?, 'GEN', ?, "
                    "'GEN', ?)"));
        const QString stamp = QStringLiteral("2024-01-01 00:00:00.000");
        for (int i = 0; i < accounts; ++i) {
            // Example: i = 0 and i = 4 give categories 1 and 5, bound as "D"; i = 1 to 3 give "C".
            const int category = 1 + i % 5; // assets, liabilities, equity, income, expenses
            q.bindValue(0, accountCode(i));
            q.bindValue(1, QStringLiteral("測試科目%1").arg(i));
            q.bindValue(2,
                        category == 1 || category == 5 ? QStringLiteral("D") : QStringLiteral("C"));
            q.bindValue(3, QString::number(category));
            q.bindValue(4, stamp);
            q.bindValue(5, stamp);
            exec(q, "accounts");
        }

        prepare(
            q,
            QStringLiteral(
                "INSERT INTO NWFJDF (JDF001, JDF002, JDF003, JDF004, JDF005, JDF006, JDF007, "
                "JDF008, "
                "JDF009, JDF010, JDF011, JDF012, JDF019, JDF020, JDF901, JDF902, JDF903, JDF904) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'GEN', ?, 'GEN', ?)"));
        // A fixed seed makes the same counts produce the same rows on every run.
        QRandomGenerator random(20240315u);
        for (int r = 0; r < rows; ++r) {
            q.bindValue(0, entryCode(r));
            // Bind index c fills JDF00(c+1), so c = 1 and c = 8 are JDF002 and JDF009. Every other
            // column gets a random account or a typed null string.
            for (int c = 1; c <= 11; ++c) {
                // The inventory and payable accounts are always set, the custom ones
                // about half the time, as in real settings.
                const bool always = c == 1 || c == 8;
                if (always || random.bounded(2) == 0)
                    q.bindValue(c, accountCode(int(random.bounded(quint32(accounts)))));
                else
                    q.bindValue(c, QVariant(QMetaType::fromType<QString>()));
            }
            // bounded(1000000) gives 0 to 999999, which becomes an amount of 0.00 to 9999.99 in
            // JDF019; JDF020 is bound as a typed null double.
            q.bindValue(12, double(random.bounded(1000000)) / 100.0);
            q.bindValue(13, QVariant(QMetaType::fromType<double>()));
            q.bindValue(14, stamp);
            q.bindValue(15, stamp);
            exec(q, "entries");
        }
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw EDatabaseError(
            QStringLiteral("The generated rows could not be saved: %1").arg(db.lastError().text()));
}

} // namespace qor::host

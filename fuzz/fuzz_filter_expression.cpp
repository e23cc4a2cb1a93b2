/*
 * Builds one client dataset of three records over integer, string, date, BCD and boolean fields,
 * then compiles each fuzzed filter text against it twice: once with default options and once
 * case-insensitive. Each filter that compiles is evaluated on every record. A qor::Exception from
 * compiling or matching only ends that pass, so both option sets are always tried.
 */
#include "fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/data/client_data_set.h"
#include "platform/data/field.h"
#include "platform/data/filter_expression.h"

#include <QDate>
#include <memory>

// The dataset filter syntax against a client dataset with a field of each kind the
// conversions care about, evaluated on every record.
namespace
{
qor::ClientDataSet &people()
{
    // The static keeps one dataset for every fuzz input, so fields are defined and rows posted
    // only on the first call; later inputs only move its cursor.
    static std::unique_ptr<qor::ClientDataSet> ds = [] {
        auto set = std::make_unique<qor::ClientDataSet>();
        set->fieldDefs().add(QStringLiteral("ID"), qor::FieldType::Integer);
        set->fieldDefs().add(QStringLiteral("NAME"), qor::FieldType::String, 20);
        set->fieldDefs().add(QStringLiteral("FULL NAME"), qor::FieldType::String, 40);
        set->fieldDefs().add(QStringLiteral("BORN"), qor::FieldType::Date);
        auto &amount = set->fieldDefs().add(QStringLiteral("AMOUNT"), qor::FieldType::BCD);
        // Scale 4 matches the four decimals of the first row's 12.5000.
        amount.precision = 13;
        amount.scale = 4;
        set->fieldDefs().add(QStringLiteral("ACTIVE"), qor::FieldType::Boolean);
        set->createDataSet();
        // Values follow field-definition order because the loop below assigns them by position;
        // nulls and empty strings fall in different columns so filters meet both.
        const QVariantList rows[] = {
            {1, QStringLiteral("陳小明"), QStringLiteral("O'Neil"), QDate(1990, 2, 28),
             QStringLiteral("12.5000"), true},
            {2, QStringLiteral("abc*"), QVariant(), QVariant(), QStringLiteral("-3"), false},
            {3, QString(), QStringLiteral("%_"), QDate(2000, 1, 1), QVariant(), QVariant()},
        };
        for (const QVariantList &row : rows) {
            // Each row is appended, filled through the field list, then posted before the next
            // append.
            set->append();
            for (int i = 0; i < row.size(); ++i)
                set->fields().at(i)->setAsVariant(row.at(i));
            set->post();
        }
        return set;
    }();
    return *ds;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qor::fuzz::ensureApplication();
    qor::ClientDataSet &ds = people();
    const QString text = qor::fuzz::text(data, size);
    for (const qor::FilterOptions options :
         {qor::FilterOptions{}, qor::FilterOptions{qor::FilterOption::CaseInsensitive}}) {
        try {
            qor::FilterExpression expression(text, &ds, options);
            // The lambda hands the expression each field's value at the cursor's current record.
            for (ds.first(); !ds.eof(); ds.next())
                (void)expression.matches(
                    [&](const qor::Field *field) { return field->asVariant(); });
        } catch (const qor::Exception &) {
        }
    }
    return 0;
}

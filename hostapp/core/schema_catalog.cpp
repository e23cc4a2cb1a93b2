#include "hostapp/core/schema_catalog.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace qor::host
{

SchemaCatalog::SchemaCatalog(QSqlDatabase db) : m_db(std::move(db)), m_dialect(dialectOf(m_db)) {}

bool SchemaCatalog::hasTable(const QString &table)
{
    return !columns(table).isEmpty();
}

const QList<CatalogColumn> &SchemaCatalog::columns(const QString &table)
{
    const QString key = table.toUpper();
    auto it = m_tables.find(key);
    if (it == m_tables.end())
        it = m_tables.insert(key, load(table));
    return *it;
}

const CatalogColumn *SchemaCatalog::column(const QString &table, const QString &column)
{
    for (const CatalogColumn &c : columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

void SchemaCatalog::forget()
{
    m_tables.clear();
}

CatalogColumn SchemaCatalog::fromDeclaredType(const QString &name, const QString &declared)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z ]+?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
    CatalogColumn c;
    c.name = name;
    const auto m = re.match(declared);
    const QString base = m.hasMatch() ? m.captured(1).toUpper() : declared.toUpper();
    const int first = m.captured(2).toInt();
    const int second = m.captured(3).toInt();
    if (base.contains(QLatin1String("CHAR")) || base == QLatin1String("TEXT")) {
        c.type = base.startsWith(QLatin1String("CHAR")) || base == QLatin1String("CHARACTER")
                     ? FieldType::FixedChar
                     : FieldType::String;
        c.size = first;
        if (c.size == 0)
            c.type = FieldType::Memo;
    } else if (base == QLatin1String("SMALLINT")) {
        c.type = FieldType::SmallInt;
    } else if (base == QLatin1String("BIGINT")) {
        c.type = FieldType::LargeInt;
    } else if (base.startsWith(QLatin1String("INT")) || base == QLatin1String("SERIAL")) {
        c.type = FieldType::Integer;
    } else if (base == QLatin1String("NUMERIC") || base == QLatin1String("DECIMAL")) {
        c.type = FieldType::BCD;
        c.precision = first;
        c.scale = second;
    } else if (base == QLatin1String("REAL") || base.startsWith(QLatin1String("DOUBLE")) ||
               base == QLatin1String("FLOAT")) {
        c.type = FieldType::Float;
    } else if (base == QLatin1String("BOOLEAN")) {
        c.type = FieldType::Boolean;
    } else if (base == QLatin1String("DATE")) {
        c.type = FieldType::Date;
    } else if (base.startsWith(QLatin1String("TIMESTAMP"))) {
        c.type = FieldType::DateTime;
    } else if (base == QLatin1String("BLOB") || base == QLatin1String("BYTEA")) {
        c.type = FieldType::Blob;
    } else {
        c.type = FieldType::Memo;
    }
    return c;
}

QList<CatalogColumn> SchemaCatalog::load(const QString &table)
{
    QList<CatalogColumn> out;
    QSqlQuery q(m_db);
    if (m_dialect == SqlDialect::SQLite) {
        // The name travels as a bound value; PRAGMA table_info takes no parameters, its
        // table-valued form does.
        q.prepare(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?) "
                                 "ORDER BY cid"));
        q.addBindValue(table);
        if (!q.exec())
            return out;
        while (q.next()) {
            CatalogColumn c = fromDeclaredType(q.value(0).toString(), q.value(1).toString());
            c.nullable = q.value(2).toInt() == 0;
            c.key = q.value(3).toInt() > 0;
            out.push_back(c);
        }
        return out;
    }
    q.prepare(QStringLiteral(
        "SELECT c.column_name, c.data_type, c.character_maximum_length, c.numeric_precision, "
        "c.numeric_scale, c.is_nullable, EXISTS (SELECT 1 FROM "
        "information_schema.table_constraints tc JOIN information_schema.key_column_usage k "
        "ON k.constraint_name = tc.constraint_name AND k.table_schema = tc.table_schema "
        "WHERE tc.constraint_type = 'PRIMARY KEY' AND tc.table_schema = c.table_schema AND "
        "tc.table_name = c.table_name AND k.column_name = c.column_name) AS is_key "
        "FROM information_schema.columns c WHERE c.table_schema = current_schema() AND "
        "c.table_name = lower(?) ORDER BY c.ordinal_position"));
    q.addBindValue(table);
    if (!q.exec())
        return out;
    while (q.next()) {
        const QString dataType = q.value(1).toString().toUpper();
        QString declared = dataType;
        if (dataType.contains(QLatin1String("CHAR")) && !q.value(2).isNull())
            declared = QStringLiteral("VARCHAR(%1)").arg(q.value(2).toInt());
        else if (dataType == QLatin1String("NUMERIC"))
            declared =
                QStringLiteral("NUMERIC(%1,%2)").arg(q.value(3).toInt()).arg(q.value(4).toInt());
        CatalogColumn c = fromDeclaredType(q.value(0).toString().toUpper(), declared);
        if (dataType == QLatin1String("CHARACTER"))
            c.type = FieldType::FixedChar;
        c.nullable = q.value(5).toString() == QLatin1String("YES");
        c.key = q.value(6).toBool();
        out.push_back(c);
    }
    return out;
}

} // namespace qor::host

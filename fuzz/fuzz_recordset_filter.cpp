#include "fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/recordset/recordset.h"

#include <QFile>
#include <cstdlib>

// A recordset filter typed by a user or sent by a module, applied to a small recordset of
// text, number and date columns.
namespace
{
const QByteArray &fixture()
{
    static const QByteArray xml = [] {
        QFile file(QStringLiteral(QOR_FUZZ_DIR "/fixtures/filter_rows.xml"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    return xml;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qor::fuzz::ensureApplication();
    qor::Recordset recordset;
    recordset.loadXml(fixture());
    const int all = recordset.recordCount();
    try {
        recordset.setFilter(qor::fuzz::text(data, size));
    } catch (const qor::Exception &) {
        return 0;
    }
    if (recordset.recordCount() > all)
        std::abort();
    for (recordset.moveFirst(); !recordset.eof(); recordset.moveNext())
        (void)recordset.rowValues();
    return 0;
}

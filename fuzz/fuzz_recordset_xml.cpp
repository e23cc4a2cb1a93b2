#include "fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/recordset/recordset.h"

#include <cstdlib>

// Recordset text as the host replies with it: read, walk every row, write back, read the
// written text again; the rewritten text must be stable.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qor::fuzz::ensureApplication();
    qor::Recordset recordset;
    try {
        recordset.loadXml(qor::fuzz::bytes(data, size));
    } catch (const qor::Exception &) {
        return 0;
    }
    for (recordset.moveFirst(); !recordset.eof(); recordset.moveNext())
        (void)recordset.rowValues();
    const QByteArray written = recordset.saveXml();
    qor::Recordset again;
    again.loadXml(written);
    if (again.recordCount() != recordset.recordCount() || again.saveXml() != written)
        std::abort();
    return 0;
}

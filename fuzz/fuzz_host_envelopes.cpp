#include "fuzz_support.h"
#include "hostapp/core/host_requests.h"
#include "platform/core/exceptions.h"

// The request envelopes a host receives from a module: an SQL pack or a coded-query request.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qor::fuzz::ensureApplication();
    const QString request = qor::fuzz::text(data, size);
    try {
        (void)qor::host::parseSqlPack(request);
    } catch (const qor::Exception &) {
    }
    try {
        (void)qor::host::parseCodeRequest(request);
    } catch (const qor::Exception &) {
    }
    return 0;
}

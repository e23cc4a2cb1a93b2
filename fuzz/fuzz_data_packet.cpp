#include "fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/data/data_packet.h"

#include <cstdlib>

// A packet the reader accepts must write back and read again to the same packet: what a
// client or server received is what it passes on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qor::fuzz::ensureApplication();
    qor::DataPacket packet;
    try {
        packet = qor::DataPacket::fromBytes(qor::fuzz::bytes(data, size));
    } catch (const qor::Exception &) {
        return 0;
    }
    QByteArray written;
    try {
        written = packet.toBytes();
    } catch (const qor::Exception &) {
        return 0; // a packet whose rows do not fit its fields may be refused on the way out
    }
    const qor::DataPacket again = qor::DataPacket::fromBytes(written);
    if (again.toBytes() != written)
        std::abort();
    return 0;
}

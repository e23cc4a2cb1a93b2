#include "fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/settings/ini_file.h"

#include <cstdlib>

// INI text as found on disk: every section and value readable, and the text written back
// reads to the same sections and values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qor::fuzz::ensureApplication();
    try {
        const qor::MemIniFile ini = qor::MemIniFile::fromText(qor::fuzz::text(data, size));
        QStringList seen;
        for (const QString &section : ini.sections()) {
            seen << section << ini.readSectionValues(section);
            for (const QString &key : ini.readSection(section)) {
                (void)ini.readInteger(section, key, 0);
                (void)ini.readBool(section, key, false);
            }
        }
        const qor::MemIniFile again = qor::MemIniFile::fromText(ini.text());
        QStringList seenAgain;
        for (const QString &section : again.sections())
            seenAgain << section << again.readSectionValues(section);
        if (seen != seenAgain)
            std::abort();
    } catch (const qor::Exception &) {
    }
    return 0;
}

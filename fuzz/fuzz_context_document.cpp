#include "fuzz_support.h"
#include "host/ur_decoder.h"
#include "platform/core/exceptions.h"

#include <QDomDocument>
#include <QObject>
#include <cstdlib>

// The host context document handed to a module: loading either takes the text or keeps the
// previous context; reading and writing values and received parameters never fails hard.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qor::fuzz::ensureApplication();
    QObject owner;
    TurDecoder decoder(&owner);
    const QString before = decoder.ContextText();
    try {
        decoder.LoadContext(qor::fuzz::text(data, size));
    } catch (const qor::Exception &) {
        if (decoder.ContextText() != before)
            std::abort();
        return 0;
    }
    try {
        for (const char *section : {"ConnectInfo", "UsrInfo", "CompanyInfo", "PathInfo", "AppInfo",
                                    "CommonInfo", "Response"})
            (void)decoder.ReadValue(QString::fromLatin1(section), QStringLiteral("Name"));
        (void)decoder.ReadReceived(QStringLiteral("_KeyCount"));
        // A write without reset goes only to a section that exists; with reset it makes
        // the section afresh, so the value must read back whatever the document held —
        // as long as the document is a context at all (sections live under "QOR"; a
        // document with another root has no place for them).
        QDomDocument loaded;
        const bool context = bool(loaded.setContent(decoder.ContextText())) &&
                             loaded.documentElement().tagName() == QLatin1String("QOR");
        decoder.WriteValue(QStringLiteral("Response"), QStringLiteral("Result"), true,
                           QStringLiteral("<&]]>\"'"));
        if (context && decoder.ReadValue(QStringLiteral("Response"), QStringLiteral("Result")) !=
                           QStringLiteral("<&]]>\"'"))
            std::abort();
        decoder.ResetSection(QStringLiteral("Response"));
        (void)decoder.ContextText();
    } catch (const qor::Exception &) {
    }
    return 0;
}

#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every harness shares: one application object (Qt's text codecs, the platform's
// application singleton and QObject ownership rely on it) and the fuzzer's bytes as text.
// An expected refusal of bad input is a qor::Exception and is caught by the harness; any
// other exception, a crash or a sanitizer report is a finding.
namespace qor::fuzz
{

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "qor-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(bytes(data, size));
}

} // namespace qor::fuzz

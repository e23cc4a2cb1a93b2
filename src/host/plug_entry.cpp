#include "host/plug_entry.h"
#include "host/host_link_log.h"

#include "platform/core/exceptions.h"

#include <QByteArray>

#include <algorithm>

namespace
{

// One per module library: the framework is linked into each.
QByteArray &lastFailure()
{
    static QByteArray text;
    return text;
}

} // namespace

QObject *CreatePlugForm(const std::function<QObject *(QObject *)> &construct, QObject *owner)
{
    // Nothing crosses the entry but the null result; the message waits for the host to ask.
    lastFailure().clear();
    try {
        return construct(owner);
    } catch (const qor::EAbort &) {
    } catch (const std::exception &e) {
        lastFailure() = QByteArray(e.what());
        qCInfo(qorHostLinkLog) << "The module's window could not be created:" << e.what();
    } catch (...) {
        lastFailure() = QByteArrayLiteral("The window raised an error that has no message.");
    }
    return nullptr;
}

const char *LastPlugFailure()
{
    return lastFailure().constData();
}

namespace qor
{

void copyLengthPrefixed(const unsigned char *text, ShortStringBuffer &buffer)
{
    buffer.fill(0);
    if (!text)
        return;
    const std::size_t length = text[0];
    std::copy(text, text + 1 + length, buffer.begin());
}

} // namespace qor

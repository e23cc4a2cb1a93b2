#include "host/plug_entry.h"

#include <algorithm>

QObject *CreatePlugForm(const std::function<QObject *(QObject *)> &construct, QObject *owner)
{
    try {
        return construct(owner);
    } catch (...) {
        // The host learns of a failure by the null result only.
        return nullptr;
    }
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

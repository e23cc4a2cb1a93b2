#include "platform/core/host_events.h"

namespace qor
{

void registerHostEventTypes()
{
    static const bool done = [] {
        registerMethodType<TLoadDataEvent>();
        registerMethodType<TLoadFormEvent>();
        registerMethodType<TExceptionEvent>();
        registerMethodType<TShowItEvent>();
        registerMethodType<TGetExcepEvent>();
        registerMethodType<TNotifyEvent>();
        return true;
    }();
    (void)done;
}

namespace
{
// Registered when the library loads, so properties of these types are known as events
// before any form or host window reads them.
const bool registeredAtLoad = (registerHostEventTypes(), true);
} // namespace

} // namespace qor

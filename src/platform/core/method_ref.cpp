/*
 * Keeps a mutex-guarded table from meta-type id to the emptiness test that registerMethodType
 * installs, so a property's type alone tells an event from a value, and an event's QVariant can be
 * tested for a handler.
 */
#include "platform/core/method_ref.h"

#include <QHash>
#include <QMutex>

namespace qor
{

namespace
{
struct MethodTypes {
    QMutex lock;
    QHash<int, MethodEmptyTest> emptyTests;
};
MethodTypes &methodTypes()
{
    static MethodTypes types;
    return types;
}
} // namespace

bool isMethodType(QMetaType type)
{
    auto &types = methodTypes();
    QMutexLocker guard(&types.lock);
    return type.isValid() && types.emptyTests.contains(type.id());
}

void addMethodType(QMetaType type, MethodEmptyTest isEmpty)
{
    auto &types = methodTypes();
    QMutexLocker guard(&types.lock);
    types.emptyTests.insert(type.id(), isEmpty);
}

bool isEmptyMethod(const QVariant &value)
{
    if (!value.isValid())
        return true;
    auto &types = methodTypes();
    QMutexLocker guard(&types.lock);
    auto test = types.emptyTests.value(value.metaType().id());
    // A variant of an unregistered type counts as empty, as does one that fails its type's test.
    return !test || test(value.constData());
}

bool MethodRef::isEmpty() const
{
    return isEmptyMethod(m_value);
}

} // namespace qor

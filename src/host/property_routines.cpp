/*
 * Reads and writes an object's published properties by name through its meta-object. findProperty
 * resolves the name to a QMetaProperty and gives an invalid one for a null object, an empty name
 * or an unknown name. isEvent and isValueProperty then split properties into events and plain
 * values, and each routine acts only on its own kind. Lookup failures and kind mismatches come
 * back as empty values or writes that do nothing.
 */
#include "host/property_routines.h"

#include "platform/core/exceptions.h"

#include <QMetaProperty>

namespace
{

QMetaProperty findProperty(const QObject *object, const QString &name)
{
    if (!object || name.isEmpty())
        return {};
    const QMetaObject *meta = object->metaObject();
    // The meta-object is searched by the name's UTF-8 bytes, so the match is exact and
    // case-sensitive.
    const int index = meta->indexOfProperty(name.toUtf8().constData());
    return index < 0 ? QMetaProperty() : meta->property(index);
}

bool isEvent(const QMetaProperty &property)
{
    // An event is recognised by its property's type alone, so any property whose type is
    // registered as a method type counts as one.
    return property.isValid() && qor::isMethodType(property.metaType());
}

// A plain value property: valid and not an event.
bool isValueProperty(const QMetaProperty &property)
{
    return property.isValid() && !isEvent(property);
}

} // namespace

qor::MethodRef GetMethodPropByName(const QObject *object, const QString &name)
{
    const QMetaProperty property = findProperty(object, name);
    if (!isEvent(property))
        return {};
    // The stored value is handed over as a QVariant, which MethodRef wraps for the caller to
    // convert with as<>.
    return qor::MethodRef(property.read(object));
}

QString GetStrPropByName(const QObject *object, const QString &name)
{
    const QMetaProperty property = findProperty(object, name);
    if (!isValueProperty(property))
        return {};
    // QVariant::toString gives an empty string for a type it cannot convert.
    return property.read(object).toString();
}

qint32 GetOrdPropByName(const QObject *object, const QString &name)
{
    const QMetaProperty property = findProperty(object, name);
    if (!isValueProperty(property))
        return 0;
    // QVariant::toInt gives 0 for a value it cannot convert, so 0 here cannot tell a missing
    // property from a stored zero.
    return property.read(object).toInt();
}

bool HasPropByName(const QObject *object, const QString &name)
{
    return findProperty(object, name).isValid();
}

void SetStrPropByName(QObject *object, const QString &name, const QString &value)
{
    const QMetaProperty property = findProperty(object, name);
    // The result of write is ignored, so a read-only property or a value that cannot be converted
    // is skipped silently.
    if (isValueProperty(property))
        property.write(object, value);
}

void SetOrdPropByName(QObject *object, const QString &name, qint32 value)
{
    const QMetaProperty property = findProperty(object, name);
    if (isValueProperty(property))
        property.write(object, value);
}

void SetMethodPropByName(QObject *object, const QString &name, const qor::MethodRef &method)
{
    // This check comes before the lookup because findProperty would treat a null object as a
    // missing property and do nothing.
    if (!object)
        throw qor::Exception(
            QStringLiteral("Cannot set the event \"%1\": no object was given").arg(name));
    const QMetaProperty property = findProperty(object, name);
    if (!isEvent(property))
        return;
    if (!method.variant().isValid())
        property.write(object, QVariant(property.metaType()));
    else
        property.write(object, method.variant());
}

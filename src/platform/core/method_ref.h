#pragma once

#include <QMetaType>
#include <QVariant>
#include <functional>

namespace qor
{

// Events are published properties whose type is a method reference: a std::function type
// registered here as being "of method kind", so code that reads properties by name can tell
// an event from a plain value.
bool isMethodType(QMetaType type);
using MethodEmptyTest = bool (*)(const void *);
void addMethodType(QMetaType type, MethodEmptyTest isEmpty);
bool isEmptyMethod(const QVariant &value);

template <typename F> QMetaType registerMethodType()
{
    QMetaType type = QMetaType::fromType<F>();
    type.id(); // registers the type with the meta-type system
    addMethodType(type, [](const void *f) { return !*static_cast<const F *>(f); });
    return type;
}

// A method reference of any registered event type, as read from or written to a property.
class MethodRef
{
public:
    MethodRef() = default;
    explicit MethodRef(QVariant value) : m_value(std::move(value)) {}
    template <typename F> static MethodRef of(F f) { return MethodRef(QVariant::fromValue(f)); }

    // True when no handler is held (an empty std::function counts as none).
    bool isEmpty() const;
    const QVariant &variant() const { return m_value; }

    // The handler as its event type; an empty function when the types differ.
    template <typename F> F as() const
    {
        if (!m_value.isValid() || m_value.metaType() != QMetaType::fromType<F>())
            return F();
        return m_value.value<F>();
    }

private:
    QVariant m_value;
};

} // namespace qor

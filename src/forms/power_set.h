#pragma once

#include <QString>
#include <QtGlobal>
#include <initializer_list>

// The operation rights a user holds on a program, in their fixed order (element n is bit n
// of the 16-bit set).
enum TPowerSetElement : quint8 {
    poExec = 0,
    poAdd,
    poDelete,
    poEdit,
    poQuery,
    poCost,
    poPrint,
    poTrans,
    poSign,
    poSale
};

// A set of rights held in a 16-bit word, as the toolbar and the forms exchange it.
class TPowerSet
{
public:
    constexpr TPowerSet() = default;
    constexpr explicit TPowerSet(quint16 bits) : m_bits(bits) {}
    constexpr TPowerSet(std::initializer_list<TPowerSetElement> elements)
    {
        for (TPowerSetElement element : elements)
            m_bits = quint16(m_bits | bit(element));
    }

    // The rights decoded from the AppInfo text "AppPower": character positions 1 to 10 grant
    // poExec, poAdd, poQuery, poEdit, poDelete, poPrint, poTrans, poSign, poCost, poSale
    // when they hold "T" (upper case only). poSale is also granted when the text has fewer
    // than ten characters. Characters past the tenth are ignored.
    static TPowerSet FromAppPower(const QString &appPower);
    // The set a toolbar holds until a form gives it one: poExec to poSign (511).
    static constexpr TPowerSet Default() { return TPowerSet(quint16(511)); }

    constexpr quint16 Bits() const { return m_bits; }
    constexpr bool Contains(TPowerSetElement element) const { return m_bits & bit(element); }
    constexpr void Include(TPowerSetElement element) { m_bits = quint16(m_bits | bit(element)); }
    constexpr void Exclude(TPowerSetElement element) { m_bits = quint16(m_bits & ~bit(element)); }
    constexpr bool operator==(const TPowerSet &) const = default;

private:
    static constexpr quint16 bit(TPowerSetElement element) { return quint16(1u << element); }
    quint16 m_bits = 0;
};

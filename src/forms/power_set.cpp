#include "forms/power_set.h"

#include <array>

TPowerSet TPowerSet::FromAppPower(const QString &appPower)
{
    // The rights text lists them in the order the host's rights screen shows them, which is
    // not the order of the set.
    static constexpr std::array<TPowerSetElement, 10> byPosition{
        poExec, poAdd, poQuery, poEdit, poDelete, poPrint, poTrans, poSign, poCost, poSale};
    TPowerSet rights;
    for (std::size_t i = 0; i < byPosition.size(); ++i) {
        if (qsizetype(i) < appPower.size() && appPower.at(qsizetype(i)) == QLatin1Char('T'))
            rights.Include(byPosition[i]);
    }
    if (appPower.size() < 10)
        rights.Include(poSale);
    return rights;
}

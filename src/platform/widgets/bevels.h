#pragma once

#include <QObject>

namespace qor
{

// How the platform draws the edges of a panel or static text. The numbers are the
// platform's.
class Bevels
{
    Q_GADGET
public:
    enum TBevelCut { bvNone = 0, bvLowered = 1, bvRaised = 2, bvSpace = 3 };
    Q_ENUM(TBevelCut)
    enum TBevelKind { bkNone = 0, bkTile = 1, bkSoft = 2, bkFlat = 3 };
    Q_ENUM(TBevelKind)
};

} // namespace qor

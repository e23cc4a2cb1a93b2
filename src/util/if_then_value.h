#pragma once

#include <QVariant>

// One of two values chosen by a condition, as a copy.
inline QVariant IfThenValue(bool condition, const QVariant &whenTrue, const QVariant &whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

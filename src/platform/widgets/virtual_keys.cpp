/*
 * Maps Qt key values onto the platform's virtual key codes, by range for function keys, letters
 * and digits and by a table for the rest.
 */
#include "platform/widgets/virtual_keys.h"

#include <Qt>

namespace qor
{

quint16 virtualKeyCode(int qtKey)
{
    // Function keys are consecutive: F3 gives 112 + 2 = 114.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return quint16(112 + (qtKey - Qt::Key_F1));
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return quint16('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return quint16('0' + (qtKey - Qt::Key_0));
    switch (qtKey) {
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        // Keys without a code give 0.
        return 0;
    }
}

} // namespace qor

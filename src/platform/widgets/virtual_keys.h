#pragma once

#include <QtGlobal>

namespace qor
{

// The platform's virtual key code of a Qt key (F1 = 112, F2 = 113, letters and digits as
// their upper-case character, Escape 27, Enter 13, Tab 9, Delete 46, Insert 45, the arrows
// 37 to 40); 0 for keys without one.
quint16 virtualKeyCode(int qtKey);

} // namespace qor

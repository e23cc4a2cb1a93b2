#pragma once

#include <QList>
#include <QPixmap>

// The toolbar's 15 glyphs of 16 x 16 pixels, by their fixed index: 0 add, 1 find, 2 edit,
// 3 delete, 4 print, 5 first, 6 prior, 7 next, 8 last, 9 refresh, 10 save, 11 cancel,
// 12 copy, 13 memo, 14 attachment. Drawn once per call; the caller keeps the list.
QList<QPixmap> ToolbarGlyphs();

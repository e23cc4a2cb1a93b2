#pragma once

#include <QString>

class TurDecoder;

// The program's tutorial videos: the directory of the registry value "Study" (under the
// product key "Software\Brellix\QOR"), the catalogue row of the program in QORBCA (BCA027
// the sub-directory, BCA028 the file names separated by ";"), and the files found on disk.
// `list` receives, for every existing file in catalogue order, the path in double quotes
// followed by ";" — the parameter of the tutorial player. It is empty when there is no
// "Study" value, no catalogue row, or no file.
//
// A catalogue entry that would lead outside the program's video folder (an absolute
// sub-directory, a ".." piece, a file name with a path separator) or that holds a double
// quote is skipped, so the catalogue cannot make the player open other files.
void FindTutorialFiles(TurDecoder *decoder, QString &list);

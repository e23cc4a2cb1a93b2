#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qor::hostapp
{

// The tutorial player the programs start with their tutorial list: each path in double
// quotes followed by ";" ("\"/v/a.wmv\";\"/v/b.wmv\";"). Paths without quotes are taken as
// they stand; empty pieces are skipped.
QStringList parseTutorialList(const QString &list);

// Plays the videos with the desktop's default video player (open), one after the other in
// the list's order. A file that does not exist (any more), or that no application could
// open, is reported through tell with its path; the others still play. Returns how many
// were handed to the player.
int playTutorials(const QStringList &paths, const std::function<bool(const QString &)> &open,
                  const std::function<void(const QString &)> &tell);

} // namespace qor::hostapp

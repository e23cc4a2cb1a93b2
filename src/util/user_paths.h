#pragma once

#include <QString>

namespace qor
{
// The user's private copy tree for files that cannot be written in place:
// $XDG_DATA_HOME/VirtualStore (default ~/.local/share/VirtualStore). It is used when it
// exists; it is not created here.
QString virtualStoreFolder();
// The fallback copy tree, "TEMP": the folder qor-<user id> inside $TMPDIR (default /tmp),
// private to the user. `create` makes it (mode 0700) when missing. Empty when it cannot be
// made or when it exists but is not the user's own private folder, so no other account can
// plant or read the copies.
QString temporaryStoreFolder(bool create);
} // namespace qor

// Redirects a path into the user's private copy tree by putting the store folder in place
// of the path's root ("/" or a drive such as "C:"); "\" counts as "/".
// Reading: the copy in the virtual store if it exists, else the copy in the temporary store
// if it exists, else the path unchanged. Writing: the copy in the virtual store (the
// temporary store when the virtual store does not exist), with its folder chain created.
void UserWritablePath(const QString &path, bool forReading, QString &result);

// Creates, from left to right, every missing folder of the path ("\" and "/" both
// separate), then the whole path. True when the folder exists afterwards.
bool ForceFolders(const QString &path);

/*
 * Maps file paths into per-user copy trees. redirected puts a store folder in place of a path's
 * root. The virtual store lives under XDG_DATA_HOME. The temporary store lives under TMPDIR and is
 * accepted only when it is the user's own folder with no group or other write access. For reading,
 * UserWritablePath looks for an existing copy in the virtual store, then in the temporary store.
 * For writing, it picks a store, builds the redirected path and creates the missing folders with
 * ForceFolders.
 */
#include "util/user_paths.h"

#include "platform/core/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace
{

QString slashed(const QString &path)
{
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

// The path with its root (a drive "X:" or the leading "/") replaced by `store`.
QString redirected(const QString &path, const QString &store)
{
    QString rest = slashed(path);
    // The drive letter and then the leading slashes are removed. "C:\Data\a.ini" becomes
    // "Data/a.ini", which is then joined below the store.
    if (rest.size() >= 2 && rest[1] == QLatin1Char(':') && rest[0].isLetter())
        rest = rest.mid(2);
    while (rest.startsWith(QLatin1Char('/')))
        rest = rest.mid(1);
    // cleanPath merges the doubled slashes that the join could leave.
    return QDir::cleanPath(store + QLatin1Char('/') + rest);
}

QString temporaryStoreName()
{
    QString temp = qEnvironmentVariable("TMPDIR");
    if (temp.isEmpty())
        temp = QStringLiteral("/tmp");
    // The effective user id gives each account its own name, for example "/tmp/qor-1000" for uid
    // 1000.
    return QDir::cleanPath(temp + QStringLiteral("/qor-%1").arg(::geteuid()));
}

bool isPrivateFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // A symbolic link is refused, as is a folder owned by someone else or writable by group or
    // others.
    return info.isDir() && !info.isSymLink() && info.ownerId() == ::geteuid() &&
           (info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther)) == 0;
}

} // namespace

QString qor::virtualStoreFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, the same as an unset one.
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/VirtualStore");
}

QString qor::temporaryStoreFolder(bool create)
{
    const QString folder = temporaryStoreName();
    // Permissions are set only on a folder made just now. An existing folder is judged by
    // isPrivateFolder alone.
    if (create && !QFileInfo::exists(folder) && QDir().mkdir(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    return isPrivateFolder(folder) ? folder : QString();
}

void UserWritablePath(const QString &path, bool forReading, QString &result)
{
    const QString virtualStore = qor::virtualStoreFolder();
    const bool haveVirtualStore = QFileInfo(virtualStore).isDir();
    // Reading creates nothing: the temporary store is looked up with create false, and the path
    // comes back unchanged when neither store has a copy.
    if (forReading) {
        if (haveVirtualStore) {
            const QString candidate = redirected(path, virtualStore);
            if (QFileInfo::exists(candidate)) {
                result = candidate;
                return;
            }
        }
        const QString temp = qor::temporaryStoreFolder(false);
        if (!temp.isEmpty()) {
            const QString candidate = redirected(path, temp);
            if (QFileInfo::exists(candidate)) {
                result = candidate;
                return;
            }
        }
        result = path;
        return;
    }

    // Writing prefers the virtual store whenever it already exists, and makes the temporary store
    // only as the fallback.
    const QString store = haveVirtualStore ? virtualStore : qor::temporaryStoreFolder(true);
    if (store.isEmpty())
        throw qor::Exception(
            QStringLiteral("No private folder is available for a copy of \"%1\"; check that "
                           "%2 can be created and belongs to you.")
                .arg(path, temporaryStoreName()));
    result = redirected(path, store);
    const QString folder = QFileInfo(result).absolutePath();
    // Only the file's parent folders are made here, never the file itself.
    if (!QFileInfo(folder).isDir())
        ForceFolders(folder);
}

bool ForceFolders(const QString &path)
{
    const QString target = slashed(path);
    if (target.isEmpty())
        return false;
    QDir dir;
    // The search starts at index 1, so a leading "/" yields no empty prefix. "/a/b/c" makes "/a",
    // then "/a/b", then the full path.
    for (qsizetype at = target.indexOf(QLatin1Char('/'), 1); at > 0;
         at = target.indexOf(QLatin1Char('/'), at + 1)) {
        const QString folder = target.left(at);
        if (!QFileInfo(folder).isDir())
            dir.mkdir(folder);
    }
    if (!QFileInfo(target).isDir())
        dir.mkdir(target);
    // mkdir results are not checked; only the final existence of the folder decides the return
    // value.
    return QFileInfo(target).isDir();
}

/*
 * Splits the tutorial list into paths, then opens each existing file through the caller's open
 * function, reporting failures through tell and counting successes.
 */
#include "hostapp/app/tutorial_player.h"

#include <QFileInfo>

namespace qor::hostapp
{

QStringList parseTutorialList(const QString &list)
{
    QStringList paths;
    for (QString piece : list.split(QLatin1Char(';'))) {
        piece = piece.trimmed();
        // Requiring two characters keeps a lone quote from counting as both the opening and the
        // closing quote.
        if (piece.size() >= 2 && piece.startsWith(QLatin1Char('"')) &&
            piece.endsWith(QLatin1Char('"')))
            piece = piece.mid(1, piece.size() - 2);
        if (!piece.isEmpty())
            paths.append(piece);
    }
    return paths;
}

int playTutorials(const QStringList &paths, const std::function<bool(const QString &)> &open,
                  const std::function<void(const QString &)> &tell)
{
    int played = 0;
    for (const QString &path : paths) {
        // A missing path is reported without ever reaching open.
        if (!QFileInfo(path).isFile()) {
            tell(QStringLiteral("找不到教學影片：%1").arg(path));
            continue;
        }
        if (!open(path)) {
            tell(QStringLiteral("沒有可播放「%1」的影片播放程式。").arg(path));
            continue;
        }
        ++played;
    }
    return played;
}

} // namespace qor::hostapp

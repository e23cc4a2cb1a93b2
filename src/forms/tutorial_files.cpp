/*
 * Finds the current program's tutorial videos in three steps: the root directory from the
 * registry, the program's catalogue row fetched as XML through the decoder, and a disk check of
 * each listed file. The folder is the root, then each sub-directory piece, then wmv, joined with
 * forward slashes, and only the first catalogue row counts.
 */
#include "forms/tutorial_files.h"

#include "host/ur_decoder.h"
#include "platform/recordset/recordset.h"
#include "util/delimited_text.h"
#include "util/product_registry.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace
{

QString quotedSql(const QString &text)
{
    // Doubles each single quote so the name stays one SQL literal: ab'c becomes 'ab''c'.
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// The directory part of a path written with either separator, without a trailing one;
// empty when the path names no directory.
QString directoryPart(const QString &path)
{
    // The later of either separator cuts: C:\Study\play.exe gives C:\Study; /x gives an empty
    // string, because left(0) is empty and the trim never removes a last character.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (cut < 0)
        return {};
    QString dir = path.left(cut);
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))))
        dir.chop(1);
    return dir;
}

QStringList pieces(const QString &path)
{
    // Empty pieces are dropped, so a\b//c gives a, b, c and doubled separators never make an empty
    // folder name.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return path.split(separators, Qt::SkipEmptyParts);
}

// A sub-directory relative to the video root that stays inside it.
bool isSafeSubdirectory(const QString &subdirectory)
{
    if (subdirectory.startsWith(QLatin1Char('/')) || subdirectory.startsWith(QLatin1Char('\\')) ||
        subdirectory.contains(QLatin1Char(':')) || subdirectory.contains(QLatin1Char('"')))
        return false;
    // An empty sub-directory passes, putting the videos directly under root/wmv.
    for (const QString &piece : pieces(subdirectory)) {
        if (piece == QLatin1String(".."))
            return false;
    }
    return true;
}

bool isSafeFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char('"'));
}

} // namespace

void FindTutorialFiles(TurDecoder *decoder, QString &list)
{
    // Cleared first so every early return hands back an empty list.
    list.clear();
    if (!decoder)
        return;
    QString study;
    RegistryString(QString::fromLatin1(qor::productRegistryKey), QStringLiteral("Study"), QString(),
                   study, true);
    const QString root = directoryPart(study);
    if (root.isEmpty())
        return;

    QString reply;
    decoder->QuerySql(
        QStringLiteral("SELECT BCA002,BCA027,BCA028 FROM QORBCA where BCA002= ") +
            quotedSql(decoder->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("Name"))),
        -1, reply);
    if (reply.trimmed().isEmpty())
        return;
    qor::Recordset rows;
    rows.loadXml(reply.toUtf8());
    const int subdirectoryColumn = rows.columnIndex(QStringLiteral("BCA027"));
    const int filesColumn = rows.columnIndex(QStringLiteral("BCA028"));
    // The host's markers ("TABLE NO EXIST", "NOT DATA") have neither column.
    if (subdirectoryColumn < 0 || filesColumn < 0 || rows.recordCount() == 0)
        return;
    // Only the first row is read.
    rows.moveFirst();
    const QString files = rows.value(filesColumn).toString();
    const QString subdirectory = rows.value(subdirectoryColumn).toString();
    if (files.isEmpty() || !isSafeSubdirectory(subdirectory))
        return;

    QString folder = root;
    for (const QString &piece : pieces(subdirectory))
        folder += QLatin1Char('/') + piece;
    // Example: root C:\Study and sub-directory x\y give C:\Study/x/y/wmv/.
    folder += QLatin1String("/wmv/");
    const QString separator = QStringLiteral(";");
    const int count = TokenCount(files, separator);
    // Tokens are numbered from 1. With files a.wmv;b.wmv and only b.wmv on disk, list becomes the
    // quoted path of b.wmv followed by a semicolon.
    for (int n = 1; n <= count; ++n) {
        const QString name = TokenAt(files, separator, n);
        if (!isSafeFileName(name))
            continue;
        const QString path = folder + name;
        if (QFileInfo(path).isFile())
            list += QLatin1Char('"') + path + QLatin1String("\";");
    }
}

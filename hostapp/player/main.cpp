// HelpMediaPlayer: the tutorial player the programs start with their list of videos (F10 or
// the tutorial button). Hands each video to the desktop's default video player and says
// which files are missing.
#include "hostapp/app/tutorial_player.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("HelpMediaPlayer"));
    const QStringList arguments = app.arguments().mid(1);
    const QStringList paths = qor::hostapp::parseTutorialList(arguments.join(QLatin1Char(';')));
    if (paths.isEmpty()) {
        QMessageBox::information(nullptr, QStringLiteral("教學影片"),
                                 QStringLiteral("沒有指定要播放的教學影片。"));
        return 1;
    }
    QStringList problems;
    const int played = qor::hostapp::playTutorials(
        paths,
        [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); },
        [&problems](const QString &text) { problems.append(text); });
    if (!problems.isEmpty())
        QMessageBox::warning(nullptr, QStringLiteral("教學影片"), problems.join(QLatin1Char('\n')));
    return played > 0 ? 0 : 1;
}

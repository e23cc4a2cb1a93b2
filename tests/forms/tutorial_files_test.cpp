/*
 * Tests FindTutorialFiles, which asks the host for a catalogue row and lists the catalogued video
 * files that exist on disk. A fake host main window answers every statement the TurDecoder sends
 * with a prepared recordset XML reply. SetUp makes that window the application's main form before
 * creating the decoder, loads a context naming the program, and points the registry Study value
 * into a temporary directory. Files are looked for under that directory at subdirectory/wmv/name.
 * TearDown undoes these steps in reverse order. Each found file comes back as its full path in
 * double quotes followed by a semicolon.
 */
#include "forms/tutorial_files.h"

#include "host/ur_decoder.h"
#include "platform/core/application.h"
#include "platform/core/host_events.h"
#include "platform/recordset/recordset.h"
#include "util/product_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace tutorial_test
{

// The host's main window: answers every statement with the prepared reply and keeps the
// statements it was sent.
class HostWindow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TLoadDataEvent OnLoadData READ getOnLoadData WRITE setOnLoadData)
public:
    HostWindow()
    {
        // The handler ignores sender and kind, records each request so tests can check the SQL
        // sent, and writes the prepared reply into the out parameter.
        onLoadData = [this](QObject *, int, const QString &request, QString &result) {
            requests << request;
            result = reply;
        };
    }
    // Published as the OnLoadData property, which is how the decoder finds this handler on its
    // host.
    TLoadDataEvent getOnLoadData() const { return onLoadData; }
    void setOnLoadData(const TLoadDataEvent &event) { onLoadData = event; }
    TLoadDataEvent onLoadData;
    QStringList requests;
    QString reply;
};

// Builds a one-row recordset with columns BCA002, BCA027 and BCA028, in the same order as the
// SELECT the tests expect. The row holds the program name, the subdirectory and the
// semicolon-separated file names.
QString catalogueReply(const QString &subdirectory, const QString &files)
{
    qor::Recordset rows;
    for (const char *name : {"BCA002", "BCA027", "BCA028"}) {
        qor::RecordsetColumn column;
        column.name = QString::fromLatin1(name);
        column.size = 200;
        rows.addColumn(column);
    }
    // The first value matches the program name that SetUp loads into the context.
    rows.appendRow({QStringLiteral("RVTPX42"), subdirectory, files});
    return QString::fromUtf8(rows.saveXml());
}

class TutorialFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // Saved so TearDown can put the previous main form back for other tests.
        previousMain = qor::Application::instance()->mainForm();
        qor::Application::instance()->setMainForm(&host);
        // The decoder is created only after the host becomes the main form, so it takes this
        // window as its host.
        decoder = std::make_unique<TurDecoder>(&host);
        decoder->LoadContext(QStringLiteral("<QOR><AppInfo Name=\"RVTPX42\"/></QOR>"));
        // Only the directory part of this path is used; the executable itself is never created.
        setStudy(root.path() + QStringLiteral("/HelpMediaPlayer.exe"));
    }
    void TearDown() override
    {
        // Clearing the value keeps later tests from inheriting the temporary directory.
        setStudy(QString());
        decoder.reset();
        qor::Application::instance()->setMainForm(previousMain);
    }
    static void setStudy(const QString &value)
    {
        QString ignored;
        RegistryString(QString::fromLatin1(qor::productRegistryKey), QStringLiteral("Study"), value,
                       ignored, false);
    }
    void makeVideo(const QString &relativePath)
    {
        const QString path = root.path() + QLatin1Char('/') + relativePath;
        // Intermediate folders are created first. Opening for writing leaves an empty file, since
        // only the file's existence matters.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString quoted(const QString &relativePath) const
    {
        // For example, "RVT/wmv/a.wmv" becomes a double-quoted "<root>/RVT/wmv/a.wmv" followed by
        // ";".
        return QLatin1Char('"') + root.path() + QLatin1Char('/') + relativePath +
               QLatin1String("\";");
    }
    QString find()
    {
        // Seeded with text so the tests show the result replaces the list rather than appending to
        // it.
        QString list = QStringLiteral("previous");
        FindTutorialFiles(decoder.get(), list);
        return list;
    }

    QTemporaryDir root;
    HostWindow host;
    QWidget *previousMain = nullptr;
    std::unique_ptr<TurDecoder> decoder;
};

TEST_F(TutorialFiles, ListsOnlyTheFilesThatExist)
{
    // Only second.wmv exists, so it is the only one of the three catalogued names that gets
    // listed.
    makeVideo(QStringLiteral("RVT/wmv/second.wmv"));
    host.reply =
        catalogueReply(QStringLiteral("RVT"), QStringLiteral("first.wmv;second.wmv;third.wmv"));
    EXPECT_EQ(find(), quoted(QStringLiteral("RVT/wmv/second.wmv")));
    ASSERT_EQ(host.requests.size(), 1);
    EXPECT_TRUE(host.requests.first().contains(
        QStringLiteral("SELECT BCA002,BCA027,BCA028 FROM QORBCA where BCA002= 'RVTPX42'")))
        << host.requests.first().toStdString();

    // The list follows catalogue order, so first comes before second even though it was created
    // later.
    makeVideo(QStringLiteral("RVT/wmv/first.wmv"));
    EXPECT_EQ(find(), quoted(QStringLiteral("RVT/wmv/first.wmv")) +
                          quoted(QStringLiteral("RVT/wmv/second.wmv")));
}

TEST_F(TutorialFiles, NothingWithoutStudyValueCatalogueRowOrFiles)
{
    makeVideo(QStringLiteral("RVT/wmv/a.wmv"));
    struct Case {
        const char *name;
        QString reply;
    };
    // Each reply must give an empty list. The "other folder" case looks for POS/wmv/a.wmv, while
    // the file was made under RVT.
    const Case cases[] = {
        {"empty reply", QString()},
        {"table missing",
         QString::fromUtf8(qor::Recordset::marker(QStringLiteral("TABLE NO EXIST")).saveXml())},
        {"no data",
         QString::fromUtf8(qor::Recordset::marker(QStringLiteral("NOT DATA")).saveXml())},
        {"no file names", catalogueReply(QStringLiteral("RVT"), QString())},
        {"files absent", catalogueReply(QStringLiteral("RVT"), QStringLiteral("x.wmv;y.wmv"))},
        {"other folder", catalogueReply(QStringLiteral("POS"), QStringLiteral("a.wmv"))},
    };
    for (const Case &c : cases) {
        host.reply = c.reply;
        EXPECT_EQ(find(), QString()) << c.name;
    }

    // Without the registry value no statement is sent at all.
    host.requests.clear();
    host.reply = catalogueReply(QStringLiteral("RVT"), QStringLiteral("a.wmv"));
    setStudy(QString());
    EXPECT_EQ(find(), QString());
    // A value with no directory part counts as no value, and no statement is sent.
    setStudy(QStringLiteral("HelpMediaPlayer.exe")); // no directory part
    EXPECT_EQ(find(), QString());
    EXPECT_TRUE(host.requests.isEmpty());
}

TEST_F(TutorialFiles, ProgramNameIsQuotedAsSqlText)
{
    // The apostrophe must be doubled inside the SQL literal.
    decoder->LoadContext(QStringLiteral("<QOR><AppInfo Name=\"O'X\"/></QOR>"));
    host.reply = QString();
    find();
    ASSERT_EQ(host.requests.size(), 1);
    EXPECT_TRUE(host.requests.first().contains(QStringLiteral("where BCA002= 'O''X'")))
        << host.requests.first().toStdString();
}

TEST_F(TutorialFiles, CatalogueCannotPointOutsideTheVideoFolder)
{
    // Of the four catalogued names only ok.wmv is listed. The quoted name is left out even though
    // its file exists.
    makeVideo(QStringLiteral("outside.wmv"));
    makeVideo(QStringLiteral("RVT/wmv/ok.wmv"));
    makeVideo(QStringLiteral("RVT/wmv/say\"hi.wmv"));
    host.reply = catalogueReply(QStringLiteral("RVT"),
                                QStringLiteral("../../outside.wmv;ok.wmv;say\"hi.wmv;.."));
    EXPECT_EQ(find(), quoted(QStringLiteral("RVT/wmv/ok.wmv")));

    // A subdirectory that climbs out of the root, or one that is absolute, gives nothing, although
    // RVT/wmv/ok.wmv exists.
    host.reply = catalogueReply(QStringLiteral("../RVT"), QStringLiteral("ok.wmv"));
    EXPECT_EQ(find(), QString());
    host.reply = catalogueReply(root.path() + QStringLiteral("/RVT"), QStringLiteral("ok.wmv"));
    EXPECT_EQ(find(), QString());
}

} // namespace tutorial_test

#include "tutorial_files_test.moc"

/*
 * Tests RequestLog: masking password values in connection strings, and keeping each request in
 * memory while appending it to a file. A masked value ends at a semicolon, a tag or a closing
 * outer quote, but a quoted value is masked whole; keys such as PasswordHint are left alone.
 * Entries are masked before they are stored or written. clear empties only the memory, and the
 * file keeps growing.
 */
#include "hostapp/core/request_log.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qor::host::RequestLog;

TEST(RequestLog, MasksEveryPasswordSpelling)
{
    // For example, "Password=s3cr;et" masks only "s3cr", because the value ends at the first
    // semicolon and ";et" stays.
    const std::vector<std::pair<QString, QString>> cases = {
        {"Provider=PostgreSQL;Host=db;User ID=sa;Password=s3cr;et",
         "Provider=PostgreSQL;Host=db;User ID=sa;Password=****;et"},
        {"Provider=SQLOLEDB.1;Password=abc;Persist Security Info=True",
         "Provider=SQLOLEDB.1;Password=****;Persist Security Info=True"},
        {"pwd = x y z;Data Source=a", "pwd = ****;Data Source=a"},
        {"PASSWORD=\"a;b\";Host=h", "PASSWORD=****;Host=h"},
        {"<ConnectString>Password=abc</ConnectString>",
         "<ConnectString>Password=****</ConnectString>"},
        {"ConnectString=\"User ID=a;Password=xyz\"", "ConnectString=\"User ID=a;Password=****\""},
        {"no secrets here: PasswordHint=1", "no secrets here: PasswordHint=1"},
    };
    for (const auto &[input, expected] : cases) {
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(RequestLog::maskSecrets(input), expected);
    }
}

TEST(RequestLog, KeepsMaskedEntriesInMemoryAndAppendsThemToTheFile)
{
    QTemporaryDir dir;
    RequestLog log;
    const QString path = dir.filePath("requests.log");
    log.setFilePath(path);
    // A request, its reply and an optional error; both the request and the error are masked.
    log.record(0, "SELECT 1 -- Password=hunter2", "TRUE");
    log.record(9, "110001005", "", "refused: Password=hunter2");
    ASSERT_EQ(log.entries().size(), 2);
    EXPECT_EQ(log.entries()[0].kind, 0);
    EXPECT_EQ(log.entries()[0].request, "SELECT 1 -- Password=****");
    EXPECT_EQ(log.entries()[0].reply, "TRUE");
    EXPECT_EQ(log.entries()[1].error, "refused: Password=****");

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(text.contains("hunter2"));
    // Each entry in the file is written as a kind line, then "> " request, "< " reply and "! "
    // error.
    EXPECT_TRUE(text.contains("kind=9\n> 110001005\n< \n! refused: Password=****\n"));
    // The log file must not be readable by its group or by others.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    log.clear();
    EXPECT_TRUE(log.entries().isEmpty());
    log.record(1, "<QOR/>", "x");
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // After clear, the file still holds the two earlier entries plus the new one.
    EXPECT_EQ(QString::fromUtf8(file.readAll()).count("kind="), 3); // appended, never rewritten
}

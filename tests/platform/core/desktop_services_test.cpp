/*
 * Tests the desktop services singleton's save-file dialog and document opener through replaceable
 * callbacks, so no real dialog or external program is started. The fixture resets both callbacks
 * and clears the logs after each test, since the singleton outlives individual tests. Each save
 * request is logged with its caption, its filter, whether it was accepted and the chosen path.
 */
#include "platform/core/desktop_services.h"

#include <gtest/gtest.h>

using qor::DesktopServices;

class DesktopServicesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        services->setSaveFileResponder({});
        services->setDocumentOpener({});
        services->clearLogs();
    }
    DesktopServices *services = DesktopServices::instance();
};

TEST_F(DesktopServicesTest, SaveAnswersAreRecordedAndCancelKeepsThePath)
{
    struct Case {
        bool accept;
        QString answer;
        bool expected;
        QString pathAfter;
    };
    // An accepted, non-empty answer replaces the path. A cancel or an empty answer leaves the
    // proposed path in place and logs no path.
    const QList<Case> cases = {
        {true, "/tmp/chosen.xlsx", true, "/tmp/chosen.xlsx"},
        {false, "/tmp/ignored.xlsx", false, "/home/u/proposed.xlsx"},
        {true, "", false, "/home/u/proposed.xlsx"}, // an empty answer is no answer
    };
    for (const Case &c : cases) {
        services->clearLogs();
        // The responder sees the caller's current path as the initial path.
        services->setSaveFileResponder([&c](const qor::SaveFileRequest &request, QString &path) {
            EXPECT_EQ(request.initialPath, "/home/u/proposed.xlsx");
            path = c.answer;
            return c.accept;
        });
        QString path = "/home/u/proposed.xlsx";
        EXPECT_EQ(services->saveFileName(nullptr, "標題", "Excel 活頁簿 (*.xlsx)", path),
                  c.expected);
        EXPECT_EQ(path, c.pathAfter);
        ASSERT_EQ(services->saveFileLog().size(), 1);
        const qor::SaveFileRequest &logged = services->saveFileLog().at(0);
        EXPECT_EQ(logged.caption, "標題");
        EXPECT_EQ(logged.filter, "Excel 活頁簿 (*.xlsx)");
        EXPECT_EQ(logged.accepted, c.expected);
        EXPECT_EQ(logged.path, c.expected ? c.answer : QString());
    }
}

TEST_F(DesktopServicesTest, OpenedDocumentsAreRecordedWithTheOpenersAnswer)
{
    QStringList seen;
    // The opener's answer is returned per document, and every document is recorded whether or not
    // it opened.
    services->setDocumentOpener([&seen](const QString &path) {
        seen.append(path);
        return path.endsWith(".xlsx");
    });
    EXPECT_TRUE(services->openDocument("/tmp/a.xlsx"));
    EXPECT_FALSE(services->openDocument("/tmp/b.unknown"));
    EXPECT_EQ(seen, QStringList({"/tmp/a.xlsx", "/tmp/b.unknown"}));
    EXPECT_EQ(services->openedDocuments(), seen);
}

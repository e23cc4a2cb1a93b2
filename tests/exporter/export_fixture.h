#pragma once

#include "platform/core/application.h"
#include "platform/core/desktop_services.h"
#include "platform/data/client_data_set.h"
#include "platform/data/field.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// A window with a data module whose master dataset "cdsMaster" the tests fill; the save
// dialog answers with savePath, the desktop "opens" by recording, and message boxes are
// answered with OK and recorded.
class ExportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("進口常用分錄- 共 3筆資料"));
        dataModule = new QObject(window.get());
        dataModule->setObjectName(QStringLiteral("dmTest"));
        dataSet = new qor::ClientDataSet(dataModule);
        dataSet->setObjectName(QStringLiteral("cdsMaster"));
        savePath = folder.filePath(QStringLiteral("out.xlsx"));
        auto *desktop = qor::DesktopServices::instance();
        desktop->clearLogs();
        desktop->setSaveFileResponder([this](const qor::SaveFileRequest &, QString &path) {
            if (savePath.isEmpty())
                return false;
            path = savePath;
            return true;
        });
        desktop->setDocumentOpener([this](const QString &) { return desktopOpens; });
        auto *app = qor::Application::instance();
        app->clearBoxLogs();
        app->setMessageBoxResponder([](const qor::MessageBoxRequest &) { return int(qor::idOk); });
    }

    void TearDown() override
    {
        qor::DesktopServices::instance()->setSaveFileResponder({});
        qor::DesktopServices::instance()->setDocumentOpener({});
        qor::Application::instance()->setMessageBoxResponder({});
        window.reset();
    }

    // The texts of the message boxes shown since the test began.
    static QStringList messages()
    {
        QStringList texts;
        for (const qor::MessageBoxRequest &r : qor::Application::instance()->messageBoxLog())
            texts.append(r.text);
        return texts;
    }

    // Files in the test folder (hidden ones included), sorted.
    QStringList filesInFolder() const
    {
        return QDir(folder.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // What openpyxl reads from a workbook: "cells" or "summary" (fixtures/read_xlsx.py).
    static QJsonObject readWorkbook(const QString &mode, const QString &path)
    {
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {qEnvironmentVariable("QOR_SOURCE_DIR") +
                          QStringLiteral("/tests/exporter/fixtures/read_xlsx.py"),
                      mode, path});
        EXPECT_TRUE(reader.waitForFinished(300000));
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    }

    QTemporaryDir folder;
    std::unique_ptr<QWidget> window;
    QObject *dataModule = nullptr;
    qor::ClientDataSet *dataSet = nullptr;
    QString savePath;
    bool desktopOpens = true;
};

// Several workstations sharing one database: each client is the plug-in's window with its
// own user, data module and application-server connection, adding, editing and deleting
// entries of NWFJDF at random, with deliberate overlaps (a small pool of keys, and edits
// begun and saved several steps apart while the others work on the same rows).
//
// The clients take turns in one thread, one step at a time, so the log of what each was
// told is one total order: replaying the successes on an empty table gives exactly the
// table the database must hold afterwards — nothing told saved is missing, nothing told
// refused is present, no row is partial, and the audit columns (creator, last modifier,
// modification stamp) are those of the last save each client was told succeeded.
//
// Sizes come from the environment: QOR_SOAK_CLIENTS (default 8), QOR_SOAK_OPERATIONS per
// client (default 1000; `make test` runs a short version) and QOR_SOAK_SEED.

#include "hostapp/core/test_host.h"
#include "platform/core/application.h"
#include "support/plug_client.h"

#include <QElapsedTimer>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using qor::host::TestHost;

namespace
{

int setting(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// An entry as the soak writes it and as it must be stored.
struct Entry {
    QString inventory; // JDF002
    QString debit;     // JDF003
    QString creator;   // JDF901
    QString modifier;  // JDF903
    QString stamp;     // JDF904

    bool operator==(const Entry &) const = default;
};

void PrintTo(const Entry &e, std::ostream *out)
{
    *out << "{" << e.inventory.toStdString() << ", " << e.debit.toStdString() << ", "
         << e.creator.toStdString() << ", " << e.modifier.toStdString() << ", "
         << e.stamp.toStdString() << "}";
}

// What one client was told about one change.
struct Told {
    enum Kind { Add, Edit, Delete } kind;
    int client;
    QString key;
    Entry entry; // what the client saved (its window's values after the save)
    bool saved;
};

// A client between steps: idle, or with an add or edit typed and not yet saved.
struct Pending {
    enum Kind { None, Add, Edit } kind = None;
    QString key;
    QString inventory;
    QString debit;
};

const QStringList kAccounts = {"1101", "1102", "1103", "5125", "5126", "2142"};

class Soak : public ::testing::TestWithParam<TestHost::Engine>
{
protected:
    void SetUp() override
    {
        qputenv("QOR_SERVER_PATH", QOR_SOAK_SERVER_DIR);
        if (GetParam() == TestHost::Engine::PostgreSQL && !TestHost::postgreSqlAvailable())
            GTEST_SKIP() << "QOR_PG_HOST is not set: no PostgreSQL server to soak";
        host = std::make_unique<TestHost>(GetParam());
        qor::Application::instance()->setMessageBoxResponder([](const qor::MessageBoxRequest &box) {
            return box.flags == qor::mbYesNo ? int(qor::idYes) : int(qor::idOk);
        });
    }
    void TearDown() override
    {
        clients.clear();
        host.reset();
        qor::Application::instance()->setMessageBoxResponder({});
        qor::Application::instance()->clearBoxLogs();
    }

    // The soak's rows as stored: key -> entry.
    QMap<QString, Entry> stored(int &duplicates)
    {
        QMap<QString, Entry> rows;
        duplicates = 0;
        QSqlQuery q(host->database());
        EXPECT_TRUE(q.exec("select JDF001, JDF002, JDF003, JDF901, JDF903, JDF904 from NWFJDF "
                           "where JDF001 like 'S%'"))
            << q.lastError().text().toStdString();
        while (q.next()) {
            const QString key = q.value(0).toString();
            duplicates += rows.contains(key) ? 1 : 0;
            rows.insert(key, {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                              q.value(4).toString(), q.value(5).toString()});
        }
        return rows;
    }

    // A random record of the client's list, made current; false when the list is empty.
    static bool pickRecord(PlugClient &client, QRandomGenerator &random)
    {
        qor::DataSet *master = client.master();
        if (!master->active() || master->isEmpty())
            return false;
        const int steps = int(random.bounded(master->recordCount()));
        master->first();
        for (int i = 0; i < steps && !master->eof(); ++i)
            master->next();
        if (master->eof())
            master->last();
        return true;
    }

    std::unique_ptr<TestHost> host;
    std::vector<std::unique_ptr<PlugClient>> clients;
};

TEST_P(Soak, WhatEachClientWasToldIsWhatTheDatabaseHolds)
{
    const int clientCount = setting("QOR_SOAK_CLIENTS", 8);
    const int operations = setting("QOR_SOAK_OPERATIONS", 1000);
    const quint32 seed = quint32(setting("QOR_SOAK_SEED", 20261212));
    const int keyPool = std::max(4, clientCount * 2);
    QRandomGenerator random(seed);

    for (int i = 0; i < clientCount; ++i) {
        clients.push_back(std::make_unique<PlugClient>(*host, QStringLiteral("u%1").arg(i + 1),
                                                       QStringLiteral(QOR_SOAK_PLUG_PATH)));
        ASSERT_TRUE(clients.back()->ready());
    }
    std::vector<Pending> pending(static_cast<size_t>(clientCount));
    std::vector<int> done(static_cast<size_t>(clientCount), 0);
    QList<Told> log;
    QElapsedTimer timer;
    timer.start();

    auto finish = [&](int c, Told::Kind kind, const QString &key, bool saved) {
        PlugClient &client = *clients[size_t(c)];
        const Entry shown{client.text("JDF002"), client.text("JDF003"), client.text("JDF901"),
                          client.text("JDF903"), client.text("JDF904")};
        log.append({kind, c, key, shown, saved});
        ++done[size_t(c)];
    };

    int remaining = clientCount * operations;
    while (remaining > 0) {
        const int c = int(random.bounded(clientCount));
        if (done[size_t(c)] >= operations)
            continue;
        PlugClient &client = *clients[size_t(c)];
        Pending &p = pending[size_t(c)];
        SCOPED_TRACE(QStringLiteral("client %1 step %2").arg(c).arg(log.size()).toStdString());

        if (p.kind != Pending::None) {
            // Save what was typed some steps ago; others may have changed the row since.
            const bool saved = client.call("Save");
            if (!saved) {
                // A refused save keeps what the user typed in the window's record.
                EXPECT_EQ(client.text("JDF001"), p.key);
                EXPECT_EQ(client.text("JDF003"), p.debit) << p.key.toStdString();
            }
            finish(c, p.kind == Pending::Add ? Told::Add : Told::Edit, p.key, saved);
            if (!saved)
                client.call("Cancel");
            p = Pending();
            --remaining;
            continue;
        }

        switch (random.bounded(4)) {
        case 0: // look at the shared rows again
            client.call("OpenRows", QStringLiteral("JDF001 like 'S%'"));
            break;
        case 1: { // type a new entry
            p = {Pending::Add,
                 QStringLiteral("S%1").arg(random.bounded(keyPool), 2, 10, QLatin1Char('0')),
                 kAccounts.at(int(random.bounded(kAccounts.size()))),
                 kAccounts.at(int(random.bounded(kAccounts.size())))};
            const bool typed = client.call("Append") &&
                               client.call("SetFieldText", "JDF001", p.key) &&
                               client.call("SetFieldText", "JDF002", p.inventory) &&
                               client.call("SetFieldText", "JDF003", p.debit);
            ASSERT_TRUE(typed);
            // Posting checks the key on the server: a key in use is refused here already.
            if (!client.call("Post")) {
                finish(c, Told::Add, p.key, false);
                client.call("Cancel");
                p = Pending();
                --remaining;
            }
            break;
        }
        case 2: { // change an entry of the list
            if (!pickRecord(client, random) || !client.call("Edit"))
                break;
            if (client.master()->state() != qor::DataSetState::Edit) {
                client.call("Cancel");
                break;
            }
            p = {Pending::Edit, client.text("JDF001"), client.text("JDF002"),
                 kAccounts.at(int(random.bounded(kAccounts.size())))};
            ASSERT_TRUE(client.call("SetFieldText", "JDF003", p.debit));
            break;
        }
        default: { // delete an entry of the list
            if (!pickRecord(client, random))
                break;
            const QString key = client.text("JDF001");
            const bool deleted = client.call("Delete");
            finish(c, Told::Delete, key, deleted);
            --remaining;
            break;
        }
        }
        if (log.size() % 200 == 0)
            host->clearRecords(); // the request log is not what this test reads
    }

    // Replay what the clients were told.
    QMap<QString, Entry> expected;
    int saves = 0;
    int refusals = 0;
    for (const Told &t : log) {
        if (!t.saved) {
            ++refusals;
            continue;
        }
        ++saves;
        switch (t.kind) {
        case Told::Add:
            EXPECT_FALSE(expected.contains(t.key))
                << "an add of " << t.key.toStdString() << " was told saved over an existing row";
            expected.insert(t.key, t.entry);
            break;
        case Told::Edit:
            EXPECT_TRUE(expected.contains(t.key))
                << "an edit of " << t.key.toStdString() << " was told saved on a missing row";
            expected.insert(t.key, t.entry);
            break;
        case Told::Delete:
            expected.remove(t.key);
            break;
        }
    }
    int duplicates = 0;
    const QMap<QString, Entry> actual = stored(duplicates);
    EXPECT_EQ(duplicates, 0);
    EXPECT_EQ(actual.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(actual.value(it.key()), it.value());
        EXPECT_FALSE(it.value().inventory.isEmpty()); // never a partial row
        EXPECT_TRUE(it.value().creator.startsWith('u'));
    }
    for (const auto &reported : host->exceptions())
        ADD_FAILURE() << "reported to the host: " << reported.message.toStdString();
    // Both outcomes must have happened, or the soak proved nothing about overlaps.
    EXPECT_GT(saves, 0);
    EXPECT_GT(refusals, 0);
    RecordProperty("changes", int(log.size()));
    RecordProperty("saved", saves);
    RecordProperty("refused", refusals);
    RecordProperty("milliseconds", int(timer.elapsed()));
    std::printf("soak: %d clients, %lld changes told (%d saved, %d refused), %lld rows left, "
                "%lld ms\n",
                clientCount, static_cast<long long>(log.size()), saves, refusals,
                static_cast<long long>(actual.size()), static_cast<long long>(timer.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(Engines, Soak,
                         ::testing::Values(TestHost::Engine::SQLite, TestHost::Engine::PostgreSQL),
                         [](const auto &info) {
                             return info.param == TestHost::Engine::SQLite ? "SQLite"
                                                                           : "PostgreSQL";
                         });

} // namespace

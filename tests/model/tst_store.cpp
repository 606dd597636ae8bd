/*
 * Checks that one login is kept in an SQLite file, comes back unchanged, and does not have its
 * credential in clear there. Each test gets two new temporary directories, one for the database
 * and one for the key, and a store working on them. Tests write with create() and read with
 * getItem(), and look at or alter the same file behind the store's back through a second
 * connection. Where a login cannot be used, because of a bad id, a second row or a credential that
 * no longer opens, the tests expect an empty result and an emptied table.
 */
#include "model/AppState.h"
#include "model/UserModel.h"
#include "model/LoginStore.h"
#include "platform/store/CredentialSealer.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace zavri;

namespace {

// Unusual enough not to turn up in a database file by chance, so finding or missing it among the
// raw bytes means something.
const QString kSecret = QStringLiteral("Zq7-unusual-credential-91");

// Reads the table directly, as anyone with the file could.
struct Inspector
{
    // Connection names are shared by the whole process, so only one Inspector may live at a time.
    // A second one would replace the connection of the first.
    QString name = QStringLiteral("inspect");
    explicit Inspector(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
    }
    // removeDatabase() needs every QSqlDatabase copy to be gone, hence the inner block, which ends
    // db first. The false keeps the lookup from opening a connection just to close it.
    ~Inspector()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // Each row is UID, nickname and stored password, at 0, 1 and 2. All are read as text, so a
    // numeric id compares as "456".
    QList<QStringList> rows()
    {
        QSqlQuery q(QSqlDatabase::database(name));
        q.exec(QStringLiteral("SELECT UID,NICKNAME,PASSWORD FROM USER ORDER BY UID"));
        QList<QStringList> out;
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        return out;
    }
    bool exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(name));
        return q.exec(sql);
    }
};

} // namespace

class TestStore : public QObject
{
    Q_OBJECT
private:
    // The directories are declared before the store and so are destroyed after it, when its files
    // are no longer in use.
    std::unique_ptr<QTemporaryDir> m_docs;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<LoginStore> m_dao;

    StoreOptions options() const
    {
        StoreOptions o;
        o.documentsDir = m_docs->path();
        o.dataDir = m_data->path();
        // Without the keychain the key lies in a file in dataDir, where the tests can read it or
        // delete it.
        o.useKeychain = false;
        return o;
    }
    UserModel *member(const QString &id, const QString &nick, const QString &password)
    {
        // The test object is the parent, so callers need not delete the record; cleanup() collects
        // them all.
        auto *u = new UserModel(this);
        u->memberId = id;
        u->setNickname(nick);
        u->credential = password;
        return u;
    }
    QByteArray fileBytes() const
    {
        QFile f(m_dao->databasePath());
        f.open(QIODevice::ReadOnly);
        QByteArray all = f.readAll();
        // SQLite's rollback journal holds earlier contents of changed pages, so an old value could
        // remain there after the database itself is clear of it. No journal is the usual case and
        // is skipped.
        QFile journal(m_dao->databasePath() + QStringLiteral("-journal"));
        if (journal.open(QIODevice::ReadOnly))
            all += journal.readAll();
        return all;
    }

private slots:
    void init()
    {
        m_docs = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<QTemporaryDir>();
        // The store comes last because options() reads the paths of both directories.
        m_dao = std::make_unique<LoginStore>(options());
    }
    void cleanup()
    {
        m_dao.reset();
        qDeleteAll(findChildren<UserModel *>());
    }

    void firstStartCreatesEmptyStore()
    {
        QVERIFY(!m_dao->getItem());
        QVERIFY(QFile::exists(m_dao->databasePath()));
        m_dao->reset(); // on an empty table: silent
        QVERIFY(!m_dao->getItem());
    }

    void roundTripAndSameMemberKeepsName()
    {
        m_dao->create(member(QStringLiteral("123"), QStringLiteral("abc"), kSecret));
        auto row = m_dao->getItem();
        QVERIFY(row);
        // The id goes in as the text "123" and comes back as a number.
        QCOMPARE(row->memberId, 123);
        QCOMPARE(row->nickname, QStringLiteral("abc"));
        QCOMPARE(row->credential, kSecret);

        // For a member already stored only the credential is taken over. The new nickname is
        // ignored, so a changed name does not reach the store this way.
        m_dao->create(member(QStringLiteral("123"), QStringLiteral("other"), QStringLiteral("second")));
        row = m_dao->getItem();
        QVERIFY(row);
        QCOMPARE(row->nickname, QStringLiteral("abc"));
        QCOMPARE(row->credential, QStringLiteral("second"));
    }

    void anotherMemberReplaces()
    {
        m_dao->create(member(QStringLiteral("123"), QStringLiteral("abc"), QStringLiteral("p1")));
        // The store keeps a single login: a different id removes the former member's row instead
        // of adding a second.
        m_dao->create(member(QStringLiteral("456"), QStringLiteral("def"), QStringLiteral("p2")));
        Inspector db(m_dao->databasePath());
        const auto rows = db.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(0), QStringLiteral("456"));
        QCOMPARE(m_dao->getItem()->credential, QStringLiteral("p2"));
    }

    void twoRowsAreForgotten()
    {
        m_dao->create(member(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("p")));
        {
            // The block closes this connection before the next Inspector takes the same name.
            Inspector db(m_dao->databasePath());
            QVERIFY(db.exec(QStringLiteral("INSERT INTO USER (UID,NICKNAME,PASSWORD) VALUES (2,'b','x')")));
        }
        // With two rows there is no telling which login is meant, so neither is chosen and both
        // are deleted. The second call then meets the emptied table and must give the same answer.
        QVERIFY(!m_dao->getItem());
        QVERIFY(!m_dao->getItem());
        Inspector db(m_dao->databasePath());
        QCOMPARE(db.rows().size(), 0);
    }

    void badMemberIdsStoreNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString("");
        QTest::newRow("null") << QString();
        QTest::newRow("not a number") << QStringLiteral("12a");
    }
    void badMemberIdsStoreNothing()
    {
        QFETCH(QString, id);
        // A good row goes in first, to show that a bad id also removes the login that was there.
        // "12a" is not read as 12.
        m_dao->create(member(QStringLiteral("9"), QStringLiteral("old"), QStringLiteral("p")));
        m_dao->create(member(id, QStringLiteral("x"), QStringLiteral("p")));
        QVERIFY(!m_dao->getItem());
        Inspector db(m_dao->databasePath());
        QCOMPARE(db.rows().size(), 0);
    }

    void awkwardTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("single quote") << QStringLiteral("o'neil");
        QTest::newRow("double quote") << QStringLiteral("say \"hi\"");
        QTest::newRow("semicolon") << QStringLiteral("a;b");
        QTest::newRow("injection") << QStringLiteral("x'); DROP TABLE USER; --");
        QTest::newRow("chinese") << QStringLiteral("密碼；測試");
        // An empty credential is still a stored login, so getItem() must return a row for it.
        QTest::newRow("empty") << QString("");
    }
    void awkwardTextsRoundTrip()
    {
        QFETCH(QString, text);
        // If the SQL were put together from strings, the single quotes would end a literal early
        // and the injection row could drop the table. The text goes in both as nickname and as
        // credential, so both columns are tried.
        m_dao->create(member(QStringLiteral("77"), text, text));
        const auto row = m_dao->getItem();
        QVERIFY(row);
        QCOMPARE(row->nickname, text);
        QCOMPARE(row->credential, text);
        // Updating with the same text works too: the table is intact.
        m_dao->create(member(QStringLiteral("77"), text, text + QStringLiteral("'")));
        QCOMPARE(m_dao->getItem()->credential, text + QStringLiteral("'"));
    }

    // Read after the first insert (a fresh row) and after an update of it.
    void credentialNeverInClear()
    {
        QFile key(QDir(m_data->path()).filePath(QStringLiteral("login-store.key")));
        // Shows first that the store can open the credential, then searches the raw bytes for it.
        // Base64 is searched for as well, since it only recodes the text and needs no key to undo.
        const auto checkFile = [&](const QString &secret) {
            QVERIFY(m_dao->getItem());
            QCOMPARE(m_dao->getItem()->credential, secret);
            const QByteArray bytes = fileBytes();
            // Without this an unreadable file would pass the searches below, as nothing is found
            // in nothing.
            QVERIFY(!bytes.isEmpty());
            QVERIFY(!bytes.contains(kSecret.toUtf8()));
            QVERIFY(!bytes.contains(kSecret.toUtf8().toBase64()));
            // The key is not in the database either.
            if (!key.isOpen())
                QVERIFY(key.open(QIODevice::ReadOnly));
            // The file stays open between the two calls. Without going back to the start the
            // second readAll() would return nothing.
            key.seek(0);
            const QByteArray keyText = key.readAll().trimmed();
            QVERIFY(!keyText.isEmpty());
            QVERIFY(!bytes.contains(keyText));
        };
        m_dao->create(member(QStringLiteral("5"), QStringLiteral("abc"), kSecret));
        checkFile(kSecret);
        // A failed QVERIFY leaves only the lambda, so the test itself has to ask whether to stop.
        if (QTest::currentTestFailed())
            return;
        // The new credential begins with kSecret, so the search for kSecret covers its plain form
        // too.
        m_dao->create(member(QStringLiteral("5"), QStringLiteral("abc"), kSecret + QStringLiteral("2")));
        checkFile(kSecret + QStringLiteral("2"));
        if (QTest::currentTestFailed())
            return;
        // The mask keeps the group and other bits, and none may be left: only the owner may read
        // or write the key.
        QCOMPARE(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                      | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    void freshNonceEveryWrite()
    {
        m_dao->create(member(QStringLiteral("5"), QStringLiteral("abc"), kSecret));
        Inspector db(m_dao->databasePath());
        const QString first = db.rows().at(0).at(2);
        // Id, name and credential are the same as before, so a difference in the stored text can
        // only come from the sealing. Equal results would show a reader of the file that the
        // credential had not changed.
        m_dao->create(member(QStringLiteral("5"), QStringLiteral("abc"), kSecret));
        const QString second = db.rows().at(0).at(2);
        QVERIFY(first != second);
    }

    // A credential that cannot be restored is forgotten with its row.
    void unrestorableCredentialForgetsRow_data()
    {
        QTest::addColumn<bool>("loseKey");
        QTest::newRow("key lost") << true;
        QTest::newRow("value damaged") << false;
    }
    void unrestorableCredentialForgetsRow()
    {
        QFETCH(bool, loseKey);
        m_dao->create(member(QStringLiteral("5"), QStringLiteral("abc"), kSecret));
        // The store is released before its files are touched, so the next one has to read the key
        // from disk and cannot use one still in memory.
        m_dao.reset();
        if (loseKey) {
            QVERIFY(QFile::remove(QDir(m_data->path()).filePath(QStringLiteral("login-store.key"))));
        } else {
            // The path is put together by hand because there is no store left to ask. The damaged
            // value still begins with sb1: but no longer opens.
            Inspector db(QDir(m_docs->path()).filePath(QStringLiteral("DEDERIZO.db")));
            QVERIFY(db.exec(QStringLiteral("UPDATE USER SET PASSWORD = 'sb1:AAAA' || PASSWORD")));
        }
        m_dao = std::make_unique<LoginStore>(options());
        QVERIFY(!m_dao->getItem());
        Inspector db(m_dao->databasePath());
        QCOMPARE(db.rows().size(), 0);
    }

    void keySurvivesRestart()
    {
        m_dao->create(member(QStringLiteral("5"), QStringLiteral("abc"), kSecret));
        // The new store is built before the old one is released, so for a moment both work on the
        // same files.
        m_dao = std::make_unique<LoginStore>(options());
        const auto row = m_dao->getItem();
        QVERIFY(row);
        QCOMPARE(row->credential, kSecret);
    }

    // With the keychain asked first: where none answers in time the key file
    // serves; either way the credential comes back.
    void keychainOrFallback()
    {
        StoreOptions o = options();
        o.useKeychain = true;
        // Bounds the wait, so the test stays short where no keychain answers.
        o.keychainTimeoutMs = 300;
        m_dao = std::make_unique<LoginStore>(o);
        m_dao->create(member(QStringLiteral("8"), QStringLiteral("k"), kSecret));
        const auto row = m_dao->getItem();
        QVERIFY(row);
        QCOMPARE(row->credential, kSecret);
    }

    void sealerRejectsForeignText()
    {
        KeyStore::Options k;
        k.dataDir = m_data->path();
        k.useKeychain = false;
        CredentialSealer sealer(k);
        // Two kinds of foreign text: one lacks the sb1: mark, the other has it but goes on with
        // characters outside the Base64 alphabet. Both must give an empty result.
        QVERIFY(!sealer.open(QStringLiteral("plain text")));
        QVERIFY(!sealer.open(QStringLiteral("sb1:!!!")));
        const auto sealed = sealer.seal(QStringLiteral("x"));
        // seal() can come back empty as well, so the result is checked before it is dereferenced.
        QVERIFY(sealed);
        QCOMPARE(*sealer.open(*sealed), QStringLiteral("x"));
    }
};

QTEST_MAIN(TestStore)
#include "tst_store.moc"

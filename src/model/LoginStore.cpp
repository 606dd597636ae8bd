/*
 * Keeps one remembered login in a small SQLite table, with the credential sealed by
 * CredentialSealer before it is written and opened again after it is read. Each operation goes
 * through open(), which connects on first use and remembers the outcome, so a failed attempt is
 * not repeated by the same object. getItem() returns a login only when exactly one row exists and
 * its credential can be opened; otherwise the caller gets nothing, and surplus rows or an
 * unreadable credential are deleted as well.
 */
#include "model/LoginStore.h"

#include "model/UserModel.h"
#include "platform/core/Logging.h"
#include "platform/store/CredentialSealer.h"

#include <QAtomicInt>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

namespace zavri {

namespace {

const QString kFileName = QStringLiteral("DEDERIZO.db");

// Numbers the connections, because Qt registers them by name for the whole process and adding a
// name again would replace the connection of another store.
QAtomicInt s_connectionCounter;

// The store's trace: what failed, never a value of the row.
void trace(const QString &text)
{
    qCDebug(lcStore).noquote() << "LoginStore:" << text;
}

KeyStore::Options keyOptions(const StoreOptions &o)
{
    KeyStore::Options k;
    k.dataDir = o.dataDir;
    k.useKeychain = o.useKeychain;
    k.keychainTimeoutMs = o.keychainTimeoutMs;
    return k;
}

} // namespace

LoginStore::LoginStore(const StoreOptions &options)
    : m_documentsDir(options.documentsDir)
    , m_connectionName(QStringLiteral("zavri-login-store-%1").arg(s_connectionCounter.fetchAndAddRelaxed(1)))
    , m_sealer(std::make_unique<CredentialSealer>(keyOptions(options)))
{
    // An empty folder option means the user's documents folder.
    if (m_documentsDir.isEmpty())
        m_documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

LoginStore::~LoginStore()
{
    // open() registers a connection on each path once m_tried is set, even when it fails, so this
    // flag and not m_open decides whether there is one to remove.
    if (m_tried) {
        {
            // The handle must go out of scope before removeDatabase(), which expects no live
            // copies of the connection. The false argument keeps the lookup from opening the
            // database.
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QString LoginStore::databasePath() const
{
    return QDir(m_documentsDir).filePath(kFileName);
}

bool LoginStore::isOpen()
{
    return open();
}

bool LoginStore::open()
{
    if (m_tried)
        return m_open;
    // Set before the first step that can fail, so later calls return m_open without trying again.
    m_tried = true;
    if (!QDir().mkpath(m_documentsDir)) {
        trace(QStringLiteral("cannot make the documents folder"));
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(databasePath());
    if (!db.open()) {
        trace(QStringLiteral("open failed: ") + db.lastError().text());
        return false;
    }
    QSqlQuery pragma(db);
    // SQLite applies the page size and the vacuum mode to a database that has no tables yet, so
    // both come before CREATE TABLE; in an existing file the page size stays as it was.
    pragma.exec(QStringLiteral("PRAGMA page_size=1024"));
    pragma.exec(QStringLiteral("PRAGMA auto_vacuum=0"));
    QSqlQuery create(db);
    if (!create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS USER ( UID INTEGER PRIMARY KEY AUTOINCREMENT"
                                    ",NICKNAME VARCHAR(100),PASSWORD VARCHAR(100))"))) {
        trace(QStringLiteral("create table failed: ") + create.lastError().text());
        // Later statements fail on their own and are handled there.
    }
    m_open = true;
    return true;
}

std::optional<LoginStore::Row> LoginStore::getItem()
{
    if (!open())
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.prepare(QStringLiteral("SELECT UID,NICKNAME,PASSWORD FROM USER")) || !q.exec()) {
        trace(QStringLiteral("select failed: ") + q.lastError().text());
        return std::nullopt;
    }
    QList<Row> rows;
    // Filled in step with rows, so equal positions belong to the same record.
    QList<QString> sealed;
    while (q.next()) {
        Row r;
        r.memberId = q.value(0).toLongLong();
        r.nickname = q.value(1).toString();
        rows.append(r);
        sealed.append(q.value(2).toString());
    }
    // Ends the read before reset() may run a DELETE on the same connection.
    q.finish();
    if (rows.isEmpty())
        return std::nullopt;
    // With several rows it is undecided which login counts, so all are dropped and the user has to
    // log in again.
    if (rows.size() > 1) {
        reset();
        return std::nullopt;
    }
    const std::optional<QString> credential = m_sealer->open(sealed.first());
    if (!credential) {
        trace(QStringLiteral("stored credential cannot be restored; forgetting the login"));
        reset();
        return std::nullopt;
    }
    rows.first().credential = *credential;
    return rows.first();
}

void LoginStore::create(const UserModel *user)
{
    if (!user || !open())
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // Sealed before the table is touched, so both the update and the insert below have a value
    // ready to store.
    const std::optional<QString> sealed = m_sealer->seal(user->credential);
    if (!sealed) {
        // Without a key nothing can be kept safely; an older credential is stale.
        trace(QStringLiteral("no key to seal the credential; nothing stored"));
        reset();
        return;
    }

    QSqlQuery find(db);
    if (!find.prepare(QStringLiteral("SELECT UID,NICKNAME,PASSWORD FROM USER WHERE UID = ?"))) {
        trace(QStringLiteral("select failed: ") + find.lastError().text());
        return;
    }
    // The id is bound as text; SQLite converts a numeric text such as "42" to match the integer
    // UID column.
    find.addBindValue(user->memberId);
    if (!find.exec()) {
        trace(QStringLiteral("select failed: ") + find.lastError().text());
        return;
    }
    const bool found = find.next();
    find.finish();

    // A known member gets only a new credential; the stored nickname stays as it was.
    if (found) {
        QSqlQuery update(db);
        update.prepare(QStringLiteral("UPDATE USER SET PASSWORD = ? WHERE UID = ?"));
        update.addBindValue(*sealed);
        update.addBindValue(user->memberId);
        if (!update.exec())
            trace(QStringLiteral("update failed: ") + update.lastError().text());
        return;
    }

    // A different member replaces the old one: clearing first keeps the table at the single row
    // getItem() insists on. The empty-id check comes after it, so a user without an id also leaves
    // the table empty.
    reset();
    if (user->memberId.isEmpty()) {
        trace(QStringLiteral("no member id; nothing stored"));
        return;
    }
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO USER (UID,NICKNAME,PASSWORD) VALUES (?,?,?)"));
    insert.addBindValue(user->memberId);
    insert.addBindValue(user->nickname());
    insert.addBindValue(*sealed);
    if (!insert.exec())
        trace(QStringLiteral("insert failed: ") + insert.lastError().text());
}

// Deletes the rows but keeps the file, the table and the connection, so create() can insert
// straight afterwards. A failure is only traced, and callers are not told.
void LoginStore::reset()
{
    if (!open())
        return;
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.prepare(QStringLiteral("DELETE FROM USER")) || !q.exec())
        trace(QStringLiteral("delete failed: ") + q.lastError().text());
}

} // namespace zavri

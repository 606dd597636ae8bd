#pragma once

// The local login store: remembers the last successful member login (member
// id, account name and the credential, sealed) in the SQLite database
// "DEDERIZO.db" of the documents directory, so the client can log in by
// itself at the next start. At most one login is kept. Every value reaches
// SQL as a bound parameter. Errors are traced (never with the credential)
// and swallowed: getItem() then returns nothing.

#include "model/AppState.h"

#include <QString>
#include <memory>
#include <optional>

namespace zavri {

class UserModel;
class CredentialSealer;

class LoginStore
{
public:
    struct Row
    {
        qint64 memberId = 0;
        QString nickname;
        QString credential; // the restored credential
    };

    explicit LoginStore(const StoreOptions &options = {});
    ~LoginStore();
    LoginStore(const LoginStore &) = delete;
    LoginStore &operator=(const LoginStore &) = delete;

    // The remembered login when exactly one is stored; with two or more all
    // are forgotten. A credential that cannot be restored (key lost or
    // changed) forgets the row and gives nothing.
    std::optional<Row> getItem();
    // Remembers user's memberId, nickname and credential: for the same member
    // only the credential changes; otherwise the table is emptied first.
    void create(const UserModel *user);
    // Forgets every stored login.
    void reset();

    // True once the database is open (opens it on first use).
    bool isOpen();
    QString databasePath() const;

private:
    bool open();
    QString m_documentsDir;
    QString m_connectionName;
    bool m_tried = false;
    bool m_open = false;
    std::unique_ptr<CredentialSealer> m_sealer;
};

} // namespace zavri

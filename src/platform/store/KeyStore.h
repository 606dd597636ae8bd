#pragma once

// Keeps the one secret key of this installation that seals stored
// credentials. The key lives in the platform keychain; where no keychain
// service answers within a short time (a headless machine), it lives in a
// file of its own (mode 0600) in the application's data directory.

#include <QByteArray>
#include <QString>

namespace zavri {

class KeyStore
{
public:
    struct Options
    {
        QString service = QStringLiteral("zavri");   // keychain service name
        QString account = QStringLiteral("login-store-key");
        QString dataDir;          // key file folder; empty: the app data location
        bool useKeychain = true;
        int keychainTimeoutMs = 1500;
    };

    explicit KeyStore(Options options);

    // The key (crypto_secretbox key size); made and kept on first use when
    // createIfMissing. Empty when it can be neither read nor made.
    QByteArray key(bool createIfMissing = true);

    // Where the key came from last time: "keychain", "file" or "".
    QString source() const { return m_source; }
    QString keyFilePath() const;

private:
    enum class Outcome { Found, Missing, Unavailable };
    Outcome readKeychain(QByteArray &out);
    bool writeKeychain(const QByteArray &key);
    QByteArray readFile() const;
    bool writeFile(const QByteArray &key) const;

    Options m_options;
    QByteArray m_cached;
    QString m_source;
};

} // namespace zavri

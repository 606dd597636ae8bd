#include "platform/store/KeyStore.h"

#include "platform/core/Logging.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <qt6keychain/keychain.h>
#include <sodium.h>

namespace zavri {

namespace {

constexpr auto kKeyFileName = "login-store.key";

// Runs one keychain job to its end or until the time-out, whichever comes
// first. On a machine without a keychain service the job fails at once or
// never answers; either way the caller falls back to the key file.
bool runJob(QKeychain::Job *job, int timeoutMs)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

} // namespace

KeyStore::KeyStore(Options options)
    : m_options(std::move(options))
{
}

QString KeyStore::keyFilePath() const
{
    QString dir = m_options.dataDir;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dir).filePath(QLatin1String(kKeyFileName));
}

QByteArray KeyStore::key(bool createIfMissing)
{
    if (!m_cached.isEmpty())
        return m_cached;
    if (sodium_init() < 0)
        return {};

    bool keychainAnswers = false;
    if (m_options.useKeychain) {
        QByteArray found;
        switch (readKeychain(found)) {
        case Outcome::Found:
            if (found.size() == int(crypto_secretbox_KEYBYTES)) {
                m_cached = found;
                m_source = QStringLiteral("keychain");
                return m_cached;
            }
            keychainAnswers = true; // a damaged entry: replace it below
            break;
        case Outcome::Missing:
            keychainAnswers = true;
            break;
        case Outcome::Unavailable:
            break;
        }
    }

    // Without a keychain, or before one answered, a key file may exist.
    const QByteArray fromFile = readFile();
    if (fromFile.size() == int(crypto_secretbox_KEYBYTES)) {
        m_cached = fromFile;
        m_source = QStringLiteral("file");
        return m_cached;
    }
    if (!createIfMissing)
        return {};

    QByteArray fresh(int(crypto_secretbox_KEYBYTES), Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(fresh.data()));
    if (keychainAnswers && writeKeychain(fresh)) {
        m_source = QStringLiteral("keychain");
    } else if (writeFile(fresh)) {
        m_source = QStringLiteral("file");
    } else {
        qCWarning(lcStore) << "no place to keep the login-store key";
        sodium_memzero(fresh.data(), size_t(fresh.size()));
        return {};
    }
    m_cached = fresh;
    return m_cached;
}

KeyStore::Outcome KeyStore::readKeychain(QByteArray &out)
{
    auto *job = new QKeychain::ReadPasswordJob(m_options.service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(m_options.account);
    const bool finished = runJob(job, m_options.keychainTimeoutMs);
    Outcome outcome = Outcome::Unavailable;
    if (finished) {
        if (job->error() == QKeychain::NoError) {
            out = QByteArray::fromBase64(job->textData().toLatin1());
            outcome = Outcome::Found;
        } else if (job->error() == QKeychain::EntryNotFound) {
            outcome = Outcome::Missing;
        }
        qCDebug(lcStore) << "keychain read:" << job->error();
        delete job;
    } else {
        qCDebug(lcStore) << "keychain did not answer; using the key file";
        // A job that never answered may still call back later: let it clean
        // itself up then.
        job->setAutoDelete(true);
    }
    return outcome;
}

bool KeyStore::writeKeychain(const QByteArray &key)
{
    auto *job = new QKeychain::WritePasswordJob(m_options.service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(m_options.account);
    job->setTextData(QString::fromLatin1(key.toBase64()));
    const bool finished = runJob(job, m_options.keychainTimeoutMs);
    bool ok = false;
    if (finished) {
        ok = job->error() == QKeychain::NoError;
        delete job;
    } else {
        job->setAutoDelete(true);
    }
    return ok;
}

QByteArray KeyStore::readFile() const
{
    QFile file(keyFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QByteArray::fromBase64(file.readAll().trimmed());
}

bool KeyStore::writeFile(const QByteArray &key) const
{
    const QString path = keyFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner read/write only, set before any key byte is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    file.write(key.toBase64());
    return file.commit();
}

} // namespace zavri

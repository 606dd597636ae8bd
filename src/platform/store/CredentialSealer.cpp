#include "platform/store/CredentialSealer.h"

#include <QByteArray>
#include <sodium.h>

namespace zavri {

namespace {
// Marks the sealed form so that a future scheme can be told apart.
const QByteArray kPrefix = QByteArrayLiteral("sb1:");
} // namespace

CredentialSealer::CredentialSealer(KeyStore::Options keyOptions)
    : m_keys(std::move(keyOptions))
{
}

std::optional<QString> CredentialSealer::seal(const QString &secret)
{
    const QByteArray key = m_keys.key(true);
    if (key.size() != int(crypto_secretbox_KEYBYTES))
        return std::nullopt;
    QByteArray plain = secret.toUtf8();
    QByteArray box(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()), size_t(plain.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(plain.data(), size_t(plain.size()));
    return QString::fromLatin1(kPrefix + box.toBase64());
}

std::optional<QString> CredentialSealer::open(const QString &sealed)
{
    const QByteArray text = sealed.toLatin1();
    if (!text.startsWith(kPrefix))
        return std::nullopt;
    const QByteArray box = QByteArray::fromBase64(text.mid(kPrefix.size()));
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (box.size() < overhead)
        return std::nullopt;
    // An existing key only: a missing key means the secret cannot come back.
    const QByteArray key = m_keys.key(false);
    if (key.size() != int(crypto_secretbox_KEYBYTES))
        return std::nullopt;
    QByteArray plain(box.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(box.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        return std::nullopt;
    QString result = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return result;
}

} // namespace zavri

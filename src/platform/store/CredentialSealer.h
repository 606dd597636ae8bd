#pragma once

// Seals and opens a short secret text with libsodium's secretbox (XSalsa20 +
// Poly1305), a fresh random nonce for every seal. The sealed form is
// printable ASCII, safe to store in a text column.

#include "platform/store/KeyStore.h"

#include <QString>
#include <optional>

namespace zavri {

class CredentialSealer
{
public:
    explicit CredentialSealer(KeyStore::Options keyOptions);

    // The sealed form, or nothing when no key can be had.
    std::optional<QString> seal(const QString &secret);
    // The secret, or nothing when the text is not a sealed form made with
    // this installation's key.
    std::optional<QString> open(const QString &sealed);

    KeyStore &keyStore() { return m_keys; }

private:
    KeyStore m_keys;
};

} // namespace zavri

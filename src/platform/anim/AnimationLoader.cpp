#include "AnimationLoader.h"

#include "platform/core/Logging.h"
#include "platform/core/WebAddress.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace zavri {

AnimationLoader::AnimationLoader(QObject *parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    m_nam->setAutoDeleteReplies(false);
}

AnimationLoader::~AnimationLoader()
{
    clear();
}

AnimationLoader *AnimationLoader::shared()
{
    static QPointer<AnimationLoader> instance;
    if (!instance)
        instance = new AnimationLoader(qApp);
    return instance;
}

bool AnimationLoader::isAllowedUrl(const QUrl &url)
{
    return isHttpAddress(url) && !url.host().isEmpty();
}

QList<QByteArray> AnimationLoader::allowedFormats()
{
    return {"gif", "png", "apng", "webp", "jpeg", "jpg", "bmp"};
}

AnimationPtr AnimationLoader::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty() || !allowedFormats().contains(format))
        return {};
    // A single frame beyond Qt's own allocation limit is refused by the
    // reader; the total of all frames is capped below.

    auto anim = QSharedPointer<DecodedAnimation>::create();
    anim->format = format;
    anim->loopCount = reader.loopCount();
    qint64 total = 0;
    while (anim->frames.size() < MaxFrames) {
        QImage frame;
        if (!reader.read(&frame) || frame.isNull())
            break;
        total += frame.sizeInBytes();
        if (total > MaxDecodedBytes)
            return {};
        anim->frames.append(frame);
        anim->delaysMs.append(qMax(0, reader.nextImageDelay()));
        if (!reader.supportsAnimation() || !reader.canRead())
            break;
    }
    if (anim->frames.isEmpty())
        return {};
    if (anim->frames.size() == 1)
        anim->delaysMs = {0};
    return anim;
}

bool AnimationLoader::request(const QString &key, const QUrl &url)
{
    if (m_loaded.contains(key) || m_loading.contains(key))
        return true;
    if (!isAllowedUrl(url)) {
        qCDebug(lcAnim) << "refused address for" << key;
        return false;
    }
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(3);
    req.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = m_nam->get(req);
    ++m_fetches;
    m_loading.insert(key, reply);
    const qint64 cap = m_maxBytes;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap](qint64 received, qint64 total) {
        if (received > cap || total > cap)
            reply->abort();
    });
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &to) {
        if (!isAllowedUrl(to))
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, key, reply] { onFinished(key, reply); });
    return true;
}

void AnimationLoader::onFinished(const QString &key, QNetworkReply *reply)
{
    reply->deleteLater();
    const auto it = m_loading.find(key);
    if (it == m_loading.end() || it.value() != reply)
        return;
    m_loading.erase(it);

    AnimationPtr anim;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300))) {
        const QByteArray bytes = reply->read(m_maxBytes + 1);
        if (bytes.size() <= m_maxBytes)
            anim = decode(bytes);
    }
    if (!anim) {
        qCDebug(lcAnim) << "could not load" << key;
        emit failed(key);
        return;
    }
    m_loaded.insert(key, anim);
    emit loaded(key);
}

AnimationLoader::State AnimationLoader::state(const QString &key) const
{
    if (m_loaded.contains(key))
        return State::Loaded;
    if (m_loading.contains(key))
        return State::Loading;
    return State::None;
}

AnimationPtr AnimationLoader::animation(const QString &key) const
{
    return m_loaded.value(key);
}

void AnimationLoader::clear()
{
    const auto loading = m_loading;
    m_loading.clear();
    for (const auto &reply : loading) {
        if (reply) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
    m_loaded.clear();
}

} // namespace zavri

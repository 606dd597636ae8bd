#include "chat/comps/FormScreen.h"

#include "chat/connection/WebApiFrame.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "platform/core/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>

#include <memory>

namespace zavri {

FormScreen::FormScreen(const QString &initialMsg, QQuickItem *parent) : QQuickItem(parent), m_message(initialMsg) {}

FormScreen::~FormScreen() = default;

void FormScreen::setMessage(const QString &text)
{
    if (m_message == text && m_message.isNull() == text.isNull())
        return;
    m_message = text;
    emit messageChanged();
}

void FormScreen::showBusyMask(bool show)
{
    if (m_busy == show)
        return;
    m_busy = show;
    emit busyChanged();
}

bool FormScreen::replyEquals(const QJsonObject &reply, const QString &key, const QString &text)
{
    return webjson::equalsText(reply, key, text);
}

QString FormScreen::replyText(const QJsonObject &reply, const QString &key)
{
    return webjson::text(reply, key);
}

double FormScreen::replyNumber(const QJsonObject &reply, const QString &key)
{
    return webjson::number(reply, key);
}

qint32 FormScreen::replyInt32(const QJsonObject &reply, const QString &key)
{
    return webjson::int32(reply, key);
}

QList<QJsonValue> FormScreen::replyRecords(const QJsonValue &set)
{
    QList<QJsonValue> out;
    if (set.isArray()) {
        for (const QJsonValue &v : set.toArray())
            out.append(v);
    } else if (set.isObject()) {
        const QJsonObject object = set.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            out.append(it.value());
    }
    return out;
}

void FormScreen::showPage(Page page, const QString &title)
{
    if (m_navigator)
        m_navigator->showPage(page, title);
}

std::optional<Page> FormScreen::frontPage() const
{
    return m_navigator ? m_navigator->frontPage() : std::nullopt;
}

bool FormScreen::movedOnSince(const std::optional<Page> &asked) const
{
    const std::optional<Page> now = frontPage();
    return asked && now && *asked != *now;
}

void FormScreen::showPageUnlessMovedOn(const std::optional<Page> &asked, Page page, const QString &title)
{
    if (!movedOnSince(asked))
        showPage(page, title);
}

QString FormScreen::hostBase(FormHost host)
{
    if (host == FormHost::Verification)
        return Settings::current().verifyBase;
    const AppConfig *app = AppState::config();
    return (app && !app->webApiBases.isEmpty()) ? app->webApiBases.at(0) : QString();
}

WebRequest *FormScreen::postForm(const QString &path, const FormFields &fields, FormHandlers handlers)
{
    return postForm(FormHost::WebApi, path, fields, std::move(handlers));
}

WebRequest *FormScreen::postForm(FormHost host, const QString &path, const FormFields &fields, FormHandlers handlers)
{
    WebRequest *request = WebRequest::post(hostBase(host) + path, fields);

    // This request's own handlers: a second submission gets its own, and the
    // connections go with the request once its one outcome is out.
    auto shared = std::make_shared<FormHandlers>(std::move(handlers));
    QPointer<FormScreen> self(this);
    connect(request, &WebRequest::done, this, [self, shared](const QString &text) {
        if (!self)
            return;
        if (!shared->leavesMask)
            self->endBusy();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        // Not JSON, or JSON null, a text, a number or a truth value: nothing
        // to handle, unless the screen asked to hear of it. An array carries
        // no named values, so it reads as an object without any.
        if (error.error != QJsonParseError::NoError || !(doc.isObject() || doc.isArray())) {
            if (shared->unreadable)
                shared->unreadable();
            if (self && !shared->lostMessage.isEmpty())
                self->setMessage(shared->lostMessage);
            return;
        }
        if (shared->complete)
            shared->complete(doc.isObject() ? doc.object() : QJsonObject());
    });
    const auto failed = [self, shared](const QString &) {
        if (!self)
            return;
        if (!shared->leavesMask)
            self->endBusy();
        if (shared->failure)
            shared->failure();
        if (self && !shared->lostMessage.isEmpty())
            self->setMessage(shared->lostMessage);
    };
    connect(request, &WebRequest::ioError, this, failed);
    connect(request, &WebRequest::securityError, this, failed);
    return request;
}

} // namespace zavri

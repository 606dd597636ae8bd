#pragma once

#include "chat/comps/Navigator.h"
#include "platform/web/WebRequest.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QQuickItem>
#include <QString>

#include <functional>

namespace zavri {

// Base of the account and profile form screens: the title line that doubles
// as the message line (message), the busy mask with its "資料讀取中.." text, and
// the one way these screens talk to the web host: a form POST to the web-API
// base address plus a path, answered by a JSON object.
//
// Each submission is its own request: a second one runs beside the first and
// both replies are handled, in arrival order. Whatever the outcome, the mask
// is hidden before the screen's handler runs. Form bodies carry passwords,
// so nothing here logs fields, bodies or replies.
//
// The drawing is FormFrame.qml; a screen's <Name>View.qml puts its form
// inside it.
class FormScreen : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString busyText READ busyText CONSTANT)

public:
    explicit FormScreen(const QString &initialMsg, QQuickItem *parent = nullptr);
    ~FormScreen() override;

    QString message() const { return m_message; }
    void setMessage(const QString &text);
    // True while the busy mask is shown.
    bool busy() const { return m_busy; }
    QString busyText() const { return QStringLiteral("資料讀取中.."); }

    // Shows or hides the busy mask; nothing else. Tapping the mask's text
    // calls it with false; the request goes on and its reply is handled.
    Q_INVOKABLE void showBusyMask(bool show);
    // The close icon of the title bar.
    Q_INVOKABLE virtual void close() {}

    // Reply values read the way the service's replies have always been
    // read: a number equals its decimal text ("1" and 1 alike), a missing or
    // null value equals no text, not even the empty one.
    static bool replyEquals(const QJsonObject &reply, const QString &key, const QString &text);
    // Text of a value: missing and null give a null text, numbers their
    // shortest decimal form.
    static QString replyText(const QJsonObject &reply, const QString &key);
    // Number of a value: missing NaN, null 0, texts as numeric literals.
    static double replyNumber(const QJsonObject &reply, const QString &key);
    // replyNumber() cut to a 32-bit integer (NaN and infinities give 0).
    static qint32 replyInt32(const QJsonObject &reply, const QString &key);
    // The values of a record set sent as an object or an array; anything
    // else has none.
    static QList<QJsonValue> replyRecords(const QJsonValue &set);

    // The screen's router; also used by the derived screens.
    Navigator *navigator() const { return m_navigator; }

signals:
    void messageChanged();
    void busyChanged();

protected:
    // Replaces the text of a form field and announces it through the
    // screen's own change signal; an equal text is no change.
    template <typename Screen>
    void updateField(QString &field, const QString &text, void (Screen::*changed)())
    {
        if (field == text)
            return;
        field = text;
        (static_cast<Screen *>(this)->*changed)();
    }

    struct FormHandlers {
        // The reply, when it is a JSON object. A reply that does not parse
        // to an object ends the request quietly (mask hidden, nothing else).
        std::function<void(const QJsonObject &reply)> complete;
        // Security or input-output error (WebRequest's failed HTTP
        // exchange included).
        std::function<void()> failure;
        // When set: a reply that is neither a JSON object nor an array (an
        // error page, a truncated text) comes here instead of ending quietly.
        std::function<void()> unreadable;
        // A request sent without showing the busy mask leaves it alone when
        // it ends, so it cannot hide the mask of another request.
        bool leavesMask = false;
        // When set: the message line shows it after a request that brought
        // back nothing the screen can use: a failed exchange (the web
        // time-out included) or a reply that is not a JSON object or array.
        // Without it the user would see the mask go and nothing else, with
        // no way to tell that the form was not taken. It follows the
        // handlers above, so theirs is never the last word on such a failure.
        QString lostMessage = QString();
    };

    // The two services a form talks to: the web host (entry 0 of the
    // configured webApiBases) and the verification service (its own base
    // address, a setting).
    enum class FormHost { WebApi, Verification };

    // Posts the fields, in their order, form-encoded, to entry 0 of the
    // configured webApiBases followed directly by path. The handlers run only
    // while this screen exists. Returns the request (for tests only).
    WebRequest *postForm(const QString &path, const FormFields &fields, FormHandlers handlers);
    // The same, to the base address of host.
    WebRequest *postForm(FormHost host, const QString &path, const FormFields &fields, FormHandlers handlers);
    // The base address of host, without a trailing "/".
    static QString hostBase(FormHost host);

    // Ends the busy state of a request.
    void endBusy() { showBusyMask(false); }

    void setNavigator(Navigator *navigator) { m_navigator = navigator; }
    // Asks the router for a page; nothing when no router is set.
    void showPage(Page page, const QString &title);
    // The page in front now, as the router keeps it (none without a router).
    std::optional<Page> frontPage() const;
    // True when the page in front is no longer the one in front at asked
    // (taken when a request went out): the user has moved on, and its reply
    // must not take them off the screen they went to.
    bool movedOnSince(const std::optional<Page> &asked) const;
    // A reply's page change: shown unless the user has moved on since asked.
    void showPageUnlessMovedOn(const std::optional<Page> &asked, Page page, const QString &title);

private:
    QString m_message;
    bool m_busy = false;
    Navigator *m_navigator = nullptr;
};

} // namespace zavri

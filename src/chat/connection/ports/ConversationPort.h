#pragma once

#include <QList>
#include <QString>

namespace zavri {

class UserModel;
class PrivateTranscriptPort;
class PrivateWebApi;

// One private conversation view, as the private-message connection and the
// private-conversation web-API client see it. Implemented by the conversation
// view; callers hold a non-owning pointer.
class ConversationPort {
public:
    virtual ~ConversationPort() = default;
    // The view's partner; may be null before the view was entered.
    virtual UserModel *partner() const = 0;
    // The view's private transcript; may be null.
    virtual PrivateTranscriptPort *transcript() const = 0;
    // The view's own web-API client (its _ZAVRI_MAIN2_HTTP); may be null.
    virtual PrivateWebApi *httpClient() const = 0;
    // Shows the fourth text as one line of the view's transcript; the first
    // three are ignored.
    virtual void showAlert(const QString &a, const QString &b, const QString &c, const QString &message) = 0;
};

// The private conversation host: the conversation views it keeps, one per
// partner, in the order they were made (its _ZAVRI_MAIN2_CHAT).
class ConversationHostPort {
public:
    virtual ~ConversationHostPort() = default;
    virtual QList<ConversationPort *> conversationViews() const = 0;
};

} // namespace zavri

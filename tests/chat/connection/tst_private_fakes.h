#pragma once

// Recording fakes of what the private-message connection and the private
// web-API client call on the screens.

#include "chat/connection/PrivateWebApi.h"
#include "chat/connection/ports/ContactListPort.h"
#include "chat/connection/ports/ConversationPort.h"
#include "chat/connection/ports/PrivateTranscriptPort.h"
#include "model/ChatLine.h"
#include "chat/connection/ports/RootViewPort.h"
#include "model/UserModel.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace zavri::test {

// Every line as 20 values in text form: id, 0, time, sender sex, name, id,
// colour, text, addressee name, id, sex, private mark, "", sender photo, "",
// mood, room key, room id, room application id, addressee sex.
class FakeTranscript : public PrivateTranscriptPort {
public:
    QList<QStringList> lines;
    void addLine(const ChatLine &l) override
    {
        lines << QStringList{QString::number(l.id), QStringLiteral("0"), l.time, l.senderSex, l.senderName,
                             l.senderId, l.fontColor, l.text, l.addresseeName, l.addresseeId, l.addresseeSex,
                             l.privateMark, QStringLiteral(""), l.senderPhoto, QStringLiteral(""), l.mood,
                             l.roomKey, l.roomId, l.roomAppId, l.addresseeSex};
    }
};

// A conversation view with its partner, transcript and own web-API client.
class FakeConversation : public ConversationPort {
public:
    explicit FakeConversation(UserModel *me, const QString &partnerId, const QString &partnerName = QString(),
                              const QString &partnerSex = QStringLiteral("0"))
        : partner(new UserModel(&holder))
    {
        partner->memberId = partnerId;
        partner->memberIdType = QStringLiteral("U");
        partner->setNAME(partnerName.isEmpty() ? QStringLiteral("P") + partnerId : partnerName);
        partner->setSEX(partnerSex);
        partner->PHOTO = QStringLiteral("http://photo/") + partnerId + QStringLiteral(".jpg");
        http = std::make_unique<PrivateWebApi>(me, nullptr, this);
    }
    // The partner record belongs to the view, never to a list it enters.
    QObject holder;
    UserModel *partner;
    FakeTranscript lines;
    std::unique_ptr<PrivateWebApi> http;
    QList<QStringList> alerts;

    UserModel *USER() const override { return partner; }
    PrivateTranscriptPort *transcript() const override { return const_cast<FakeTranscript *>(&lines); }
    PrivateWebApi *httpClient() const override { return http.get(); }
    void ALERT_R1(const QString &a, const QString &b, const QString &c, const QString &message) override
    {
        alerts << QStringList{a, b, c, message};
    }
};

class FakeHost : public ConversationHostPort {
public:
    QList<ConversationPort *> views;
    QList<ConversationPort *> conversationViews() const override { return views; }
};

class FakeContactList : public ContactListPort {
public:
    QStringList calls;
    void SET_BTN_U3_LIST() override { calls << QStringLiteral("U3"); }
    void SET_BTN_U4_LIST() override { calls << QStringLiteral("U4"); }
    void SET_BTN_U5_LIST() override { calls << QStringLiteral("U5"); }
};

class FakeRoot : public RootViewPort {
public:
    ConversationHostPort *host = nullptr;
    ContactListPort *lists = nullptr;
    ConversationHostPort *privateHost() const override { return host; }
    ContactListPort *contactList() const override { return lists; }
};

} // namespace zavri::test

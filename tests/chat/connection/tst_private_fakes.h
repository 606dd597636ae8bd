#pragma once

// Recording fakes of what the private-message connection and the private
// web-API client call on the screens.

#include "chat/connection/PrivateWebApi.h"
#include "chat/connection/ports/ContactListPort.h"
#include "chat/connection/ports/ConversationPort.h"
#include "chat/connection/ports/PrivateTranscriptPort.h"
#include "chat/connection/ports/RootViewPort.h"
#include "model/UserModel.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace zavri::test {

// Every R1_SHOW call as its 20 values in text form.
class FakeTranscript : public PrivateTranscriptPort {
public:
    QList<QStringList> lines;
    void R1_SHOW(qint32 ID, qint32 unused, const QString &LTIME, const QString &SEX, const QString &NAME,
                 const QString &UID, const QString &COLOR, const QString &SAY, const QString &TONAME,
                 const QString &TOUID, const QString &TOSEX, const QString &AUTOTO, const QString &MOOD,
                 const QString &MUSIC, const QString &IP_TMP, const QString &WORD_MOOD, const QString &MID,
                 const QString &ROOM, const QString &AID, const QString &TSEX) override
    {
        lines << QStringList{QString::number(ID), QString::number(unused), LTIME, SEX, NAME, UID, COLOR, SAY,
                             TONAME, TOUID, TOSEX, AUTOTO, MOOD, MUSIC, IP_TMP, WORD_MOOD, MID, ROOM, AID, TSEX};
    }
};

// A conversation view with its partner, transcript and own web-API client.
class FakeConversation : public ConversationPort {
public:
    explicit FakeConversation(UserModel *me, const QString &partnerId, const QString &partnerName = QString(),
                              const QString &partnerSex = QStringLiteral("0"))
        : partner(new UserModel(&holder))
    {
        partner->U_ID = partnerId;
        partner->U_ID_TYPE = QStringLiteral("U");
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

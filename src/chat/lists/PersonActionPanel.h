#pragma once

#include "ListsRootPort.h"

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class PrivateWebApi;
class UserModel;

// What the three action panels of the person lists share (the room member
// panel, the person panel and the unblock panel): the person they act on,
// the confirmation box, the button widths that follow the application width,
// and their own web client for friend and block marks.
//
// A panel is made visible by its caller and filled a moment later. So that a
// mark never reaches a person the panel no longer stands for, the panel acts
// only while filled: hiding it forgets the fill and closes the confirmation,
// and every fill closes the confirmation too. Closing works at any time.
class PersonActionPanel : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString nameText READ nameText NOTIFY filledChanged)
    Q_PROPERTY(bool filled READ filled NOTIFY filledChanged)
    Q_PROPERTY(bool alertVisible READ alertVisible NOTIFY alertVisibleChanged)
    Q_PROPERTY(int appWidth READ appWidth NOTIFY appWidthChanged)
    Q_PROPERTY(int quarterWidth READ quarterWidth NOTIFY appWidthChanged)
    Q_PROPERTY(int halfWidth READ halfWidth NOTIFY appWidthChanged)

public:
    explicit PersonActionPanel(QQuickItem *parent = nullptr);

    // What the panel reaches through the root view; set by the root view.
    ListsRootPort *rootView() const { return m_rootView; }
    void setRootView(ListsRootPort *rootView) { m_rootView = rootView; }

    // The person of the last fill (null before the first one): the panel's
    // own copy, which stays while the panel stands for that person, whatever
    // becomes of the record it was filled from.
    UserModel *person() const { return m_person; }
    QString nameText() const { return m_name; }
    bool filled() const { return m_filled; }
    bool alertVisible() const { return m_alert; }
    int appWidth() const;
    // A quarter and a half of the application width, less the 2 pixels of
    // the gap between buttons: int(width x 0.25) - 2 and int(width x 0.5) - 2 (the
    // unblock panel's buttons have no gap).
    int quarterWidth() const { return int(appWidth() * 0.25) - 2; }
    int halfWidth() const { return int(appWidth() * 0.5) - buttonGap(); }

    // The panel's web client (made with the panel).
    PrivateWebApi *webClient() const { return m_web; }

    // "關閉" or a tap outside: hides the panel.
    Q_INVOKABLE void close();
    // "取消": closes the confirmation; the panel stays.
    Q_INVOKABLE void cancelConfirmation();

signals:
    void filledChanged();
    void alertVisibleChanged();
    void appWidthChanged();

protected:
    // Takes a copy of person as the panel's person: name, fill,
    // confirmation closed.
    void fill(const UserModel *person);
    // Opens the confirmation box, only while filled.
    bool openConfirmation();
    void setAlertVisible(bool visible);
    // Sends the mark (1 friend, -9 blocked) for memberId. When the request
    // never reaches the service, notReached gets notReachedMessage(mark)
    // and context (what the caller wants the report tied to).
    void sendMark(const QString &memberId, int mark, const QVariant &context = QVariant());
    // Where a mark that never reached the service is reported.
    virtual void notReached(const QString &text, const QVariant &context) = 0;
    // The text for a mark that never reached the service.
    virtual QString notReachedMessage(int mark) const;
    // The member id the last fill saw: marks go to it, whatever becomes of
    // the record afterwards.
    QString filledMemberId() const { return m_memberId; }

    virtual int buttonGap() const { return 2; }

    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    ListsRootPort *m_rootView = nullptr;
    PrivateWebApi *m_web;
    UserModel *m_person = nullptr; // owned
    QString m_memberId;
    QString m_name;
    bool m_filled = false;
    bool m_alert = false;
};

} // namespace zavri

#pragma once

#include "chat/comps/Page.h"
#include "chat/connection/ports/ConversationPort.h"
#include "chat/transcript/PrivateTranscript.h"
#include "model/ObjectListModel.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zavri {

class ConversationPage;
class ConversationRootPort;
class PrivateWebApi;
class UserModel;

// One private conversation: the top bar (back area with the unread badge,
// the partner's name, the arrow that opens the partner menu), the private
// transcript, the input bar (emoticon button, text field, send label) and
// the emoticon picker under it.
//
// The conversation page keeps one per partner for the whole run and enters
// it at every opening. The private-message connection and the view's own
// web-API client write into its transcript through ConversationPort.
// ConversationScreenView.qml lays it out and forwards taps; everything it
// shows (texts, heights, the picker, the arrow) lives here.
class ConversationScreen : public QQuickItem, public ConversationPort {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State currentState READ currentState NOTIFY currentStateChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString unreadBadge READ unreadBadge NOTIFY unreadBadgeChanged)
    Q_PROPERTY(bool menuArrowUp READ menuArrowUp NOTIFY menuArrowUpChanged)
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    Q_PROPERTY(QUrl emoticonButtonIcon READ emoticonButtonIcon NOTIFY pickerChanged)
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY pickerChanged)
    Q_PROPERTY(int pickerHeight READ pickerHeight NOTIFY pickerChanged)
    Q_PROPERTY(zavri::ObjectListModel *emoticons READ emoticons CONSTANT)
    // The chosen emoticon, cleared a moment after a choice.
    Q_PROPERTY(int emoticonSelected READ emoticonSelected WRITE setEmoticonSelected NOTIFY emoticonSelectedChanged)
    Q_PROPERTY(int topHeight READ topHeight NOTIFY heightsChanged)
    Q_PROPERTY(int mainHeight READ mainHeight NOTIFY heightsChanged)
    Q_PROPERTY(int lastHeight READ lastHeight NOTIFY heightsChanged)
    Q_PROPERTY(int appWidth READ appWidth NOTIFY appWidthChanged)
    Q_PROPERTY(zavri::transcript::PrivateTranscript *transcript READ privateTranscript CONSTANT)

public:
    // The busy notice shows while the view is being made.
    enum class State { Init, Default };
    Q_ENUM(State)

    static constexpr int MaxChars = 200;   // what the text field accepts
    static constexpr int SendLimit = 512;  // a line must be shorter
    static constexpr int BarHeight = 45;   // top bar and input bar
    static constexpr int PickerFullHeight = 180;

    explicit ConversationScreen(QQuickItem *parent = nullptr);
    ~ConversationScreen() override;

    // The owner (the conversation page); set right after creation.
    ConversationPage *page() const { return m_page; }
    void setPage(ConversationPage *page) { m_page = page; }
    // The root view, through the page; null when there is none.
    ConversationRootPort *rootView() const;

    // --- ConversationPort ---
    UserModel *partner() const override { return m_partner; }
    PrivateTranscriptPort *transcript() const override { return m_transcript; }
    PrivateWebApi *httpClient() const override { return m_http; }
    void showAlert(const QString &a, const QString &b, const QString &c, const QString &message) override;

    // --- state, entry and exit ---
    // Runs once, when the view's creation completes.
    Q_INVOKABLE void initialize();
    // Enters the conversation with person: title, the partner's copy, the
    // return page, a history request, the page in front, unread counts 0.
    void enter(UserModel *person, Page backPage = Page::Default, const QVariant &backPageData = QVariant());
    // Leaves the conversation for the room or the contact lists.
    Q_INVOKABLE void leave();
    // The arrow area toggles the partner menu (show true); every other
    // caller closes it.
    Q_INVOKABLE void toggleMenu(bool show = false);
    Page backPage() const { return m_backPage; }
    QVariant backPageData() const { return m_backPageData; }

    // --- sending ---
    // Sends the typed line to the partner.
    Q_INVOKABLE void sendTypedLine();
    // True when the member may send and the typed line has 1 to 511
    // characters.
    bool canSendTypedLine() const;
    // The member gate: a signed-in member id and a level of 0 or more.
    static bool memberMaySend();
    // Sends the emoticon at index of the picker.
    Q_INVOKABLE void chooseEmoticon(int index);
    QString lastEmoticonLine() const { return m_lastEmoticonLine; }

    // --- badge ---
    void updateBadge();

    // --- sizing, soft keyboard and picker ---
    // The size given by the page once, at creation.
    void setScreenSize(int width, int height);
    Q_INVOKABLE void relayout();
    Q_INVOKABLE void toggleEmoticonPicker();
    Q_INVOKABLE void keyboardOpened();
    Q_INVOKABLE void keyboardClosed();
    // A tap on the transcript area: closes the keyboard or the picker.
    Q_INVOKABLE void tapChatArea();
    bool keyboardOpen() const { return m_keyboardOpen; }

    // --- property reads ---
    State currentState() const { return m_state; }
    QString title() const { return m_title; }
    QString unreadBadge() const { return m_unreadBadge; }
    bool menuArrowUp() const { return m_menuArrowUp; }
    QString inputText() const { return m_inputText; }
    void setInputText(const QString &text);
    QUrl emoticonButtonIcon() const { return m_emoticonButtonIcon; }
    bool pickerOpen() const { return m_pickerOpen; }
    int pickerHeight() const { return m_pickerOpen ? PickerFullHeight : 0; }
    ObjectListModel *emoticons() const;
    int emoticonSelected() const { return m_emoticonSelected; }
    void setEmoticonSelected(int index);
    int topHeight() const { return m_topHeight; }
    int mainHeight() const { return m_mainHeight; }
    int lastHeight() const { return m_lastHeight; }
    int appWidth() const;
    transcript::PrivateTranscript *privateTranscript() const { return m_transcript; }
    int focusClears() const { return m_focusClears; }

    // Creation complete without QML (views made in C++).
    void creationComplete();

signals:
    void currentStateChanged();
    void titleChanged();
    void unreadBadgeChanged();
    void menuArrowUpChanged();
    void inputTextChanged();
    void pickerChanged();
    void emoticonSelectedChanged();
    void heightsChanged();
    void appWidthChanged();
    // The view asks its layout to take the keyboard focus away (closing the
    // soft keyboard), to give it to the text field, or to scroll the
    // transcript column back to its top.
    void focusClearRequested();
    void inputFocusRequested();
    void scrollTopRequested();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void setState(State state);
    void setMenuArrowUp(bool up);
    void setHeights(int top, int main, int last);
    void openPicker();
    void closePicker();
    void clearFocus();
    void relayoutLater();
    void later(int ms, std::function<void()> work);
    PrivateWebApi *makeClient();
    void onAnnounced(const QString &key, const QVariant &value);

    ConversationPage *m_page = nullptr;
    State m_state = State::Init;
    bool m_initDone = false;
    UserModel *m_partner;
    transcript::PrivateTranscript *m_transcript;
    PrivateWebApi *m_http = nullptr;
    Page m_backPage = Page::Default;
    QVariant m_backPageData;
    QString m_title;
    QString m_unreadBadge;
    bool m_menuArrowUp = false;
    QString m_inputText;
    QUrl m_emoticonButtonIcon;
    bool m_pickerOpen = false;
    bool m_keyboardOpen = false;
    int m_emoticonSelected = -1;
    QString m_lastEmoticonLine;
    int m_topHeight = BarHeight;
    int m_mainHeight = BarHeight;
    int m_lastHeight = BarHeight;
    int m_givenWidth = 0;
    int m_givenHeight = 0;
    bool m_sizeGiven = false;
    int m_focusClears = 0;
};

} // namespace zavri

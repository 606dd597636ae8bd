/*
 * Keeps a conversation view for each partner, on behalf of one signed-in member at a time.
 * openConversation finds or makes the view, puts it in front, hides the others, and then enters
 * the conversation and requests its history. A change of member id deletes the kept views before
 * the next one is opened. The list holds guarded pointers, so a view deleted elsewhere simply
 * drops out of screens(). PersonLists is told which conversation is current, and is cleared when
 * the conversations are dropped.
 */
#include "ConversationPage.h"

#include "ConversationScreen.h"
#include "chat/comps/ScreenStack.h"
#include "chat/connection/PrivateWebApi.h"
#include "model/AppState.h"
#include "model/PersonLists.h"
#include "model/UserModel.h"
#include "platform/core/Logging.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <cmath>

namespace zavri {

ConversationPage::ConversationPage(QQuickItem *parent) : QQuickItem(parent) {}

ConversationPage::~ConversationPage()
{
    // The views go first: their clients must not outlive the page's state.
    for (const QPointer<ConversationScreen> &screen : std::as_const(m_screens))
        delete screen.data();
}

QQuickItem *ConversationPage::container() const
{
    return screenContainer(const_cast<ConversationPage *>(this));
}

QList<ConversationScreen *> ConversationPage::screens() const
{
    QList<ConversationScreen *> out;
    for (const QPointer<ConversationScreen> &screen : m_screens)
        if (screen)
            out << screen.data();
    return out;
}

QList<ConversationPort *> ConversationPage::conversationViews() const
{
    QList<ConversationPort *> out;
    for (ConversationScreen *screen : screens())
        out << screen;
    return out;
}

ConversationScreen *ConversationPage::screenFor(const QString &partnerId) const
{
    // A view without a partner is passed over, so it can never match an id.
    for (ConversationScreen *screen : screens())
        if (screen->partner() && screen->partner()->memberId == partnerId)
            return screen;
    return nullptr;
}

void ConversationPage::bringToFront(ConversationScreen *screen)
{
    bringScreenToFront(screen, container());
}

ConversationScreen *ConversationPage::makeScreen()
{
    // A factory, when set, takes precedence over the QML view; with neither factory nor engine a
    // plain ConversationScreen is made.
    if (m_factory)
        return m_factory();
    if (QQmlEngine *engine = qmlEngine(this)) {
        QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Zavri/Private/ConversationScreenView.qml")));
        QObject *made = component.create(qmlContext(this));
        auto *screen = qobject_cast<ConversationScreen *>(made);
        // Covers both a failed creation, where made is null and deleting it does nothing, and a
        // root object of another type.
        if (!screen) {
            qCWarning(lcPrivate) << "conversation view could not be made:" << component.errorString();
            delete made;
        }
        return screen;
    }
    return new ConversationScreen;
}

void ConversationPage::openConversation(UserModel *person, Page backPage, const QVariant &backPageData)
{
    // A person without a member id has no conversation to show.
    if (!person || person->memberId.isEmpty())
        return;
    // Must run before the search below, or a view kept for another member could be found and
    // reused. With no user the id is empty, which counts as a different owner too.
    keepFor(AppState::user() ? AppState::user()->memberId : QString());
    const QString id = person->memberId;
    ConversationScreen *v = screenFor(id);
    if (!v) {
        v = makeScreen();
        if (!v)
            return;
        // The page becomes the QObject parent and so owns the view. Parent, page and size are set
        // before creationComplete runs.
        v->setParent(this);
        v->setPage(this);
        v->setScreenSize(int(std::trunc(width())), int(std::trunc(height())));
        m_screens.append(v);
        emit conversationsChanged();
        bringToFront(v);
        v->creationComplete();
    } else {
        bringToFront(v);
    }
    // Only the conversation in front is shown. One left without its back
    // arrow (by a block, or any other page change) would otherwise stay
    // under it and take the same taps: its menu arrow would close the menu
    // this one opens.
    for (ConversationScreen *other : screens())
        if (other != v)
            other->setVisible(false);
    v->setVisible(true);
    v->enter(person, backPage, backPageData);
    // The second history request of every opening; the transcript shows a
    // record once.
    if (PrivateWebApi *http = v->httpClient())
        http->loadHistory(id);
    PersonLists::setCurrentPage(QStringLiteral("U_CHAT"));
    PersonLists::setCurrentPageData(id);
}

void ConversationPage::keepFor(const QString &memberId)
{
    // Going from member "7" to "8" with two views open deletes both; opening again as "7" keeps
    // them.
    if (memberId != m_owner && !m_screens.isEmpty())
        dropConversations();
    // Set after the drop, because dropConversations clears m_owner.
    m_owner = memberId;
}

void ConversationPage::closeMenus()
{
    const QList<ConversationScreen *> all = screens();
    for (ConversationScreen *screen : all)
        screen->toggleMenu(false);
    // With no view to pass the request to, the page hides the partner menu itself.
    if (all.isEmpty() && m_rootView)
        m_rootView->setPartnerMenuVisible(false);
}

void ConversationPage::dropConversations()
{
    if (m_rootView)
        m_rootView->setPartnerMenuVisible(false);
    // The member list is emptied before the deletions, so code that runs during them finds no view
    // that is about to go.
    const QList<QPointer<ConversationScreen>> all = m_screens;
    m_screens.clear();
    m_owner.clear();
    for (const QPointer<ConversationScreen> &screen : all)
        delete screen.data();
    // Cleared only while a conversation is the current page, so that another page's entry is left
    // alone.
    if (PersonLists::currentPage() == QLatin1String("U_CHAT")) {
        PersonLists::setCurrentPage(QStringLiteral(""));
        PersonLists::setCurrentPageData(QVariant());
    }
    emit conversationsChanged();
}

} // namespace zavri

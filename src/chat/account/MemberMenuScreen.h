#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class AccountRootPort;
class MenuEntry;
class WebAddressOpener;

// The member menu (Page::MemberMenu): one list of a header row (picture, name,
// points), the section "會員" with the member's functions and the section
// "其他" with the version check. The entries live in the registry's two
// menu lists (visitors', members'), filled by the first entry and refreshed
// by every later one; the router calls enter() on every entry.
//
// A tap acts on the entry's event: the profile and password screens, the
// block list and the version check through the root view, the web site in
// the browser (only an http or https address, through the opener), or the
// logout.
class MemberMenuScreen : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The entries shown, in display order (MenuEntry records).
    Q_PROPERTY(QList<QObject *> entries READ entries NOTIFY entriesChanged)
    // The selected row; -1 for none.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)

public:
    explicit MemberMenuScreen(QQuickItem *parent = nullptr);
    ~MemberMenuScreen() override;

    AccountRootPort *rootView() const { return m_rootView; }
    void setRootView(AccountRootPort *rootView) { m_rootView = rootView; }
    // Where web addresses go; the system's browser unless a test hands in
    // its own.
    void setWebOpener(WebAddressOpener *opener) { m_opener = opener; }

    QList<QObject *> entries() const;
    // The shown entries, typed.
    QList<MenuEntry *> shownEntries() const;
    int currentIndex() const { return m_currentIndex; }
    // True while the members' list is shown (a member was signed in at the
    // last entry).
    bool showsMemberList() const { return m_showsMembers; }

    // The page is entered: fills the lists the first time, rewrites the
    // header and the account entry, and shows the list for who is signed in.
    Q_INVOKABLE void enter();
    // A tap on the row at index (of the shown entries).
    Q_INVOKABLE void select(int index);

    // A points balance as the header shows it: the shortest decimal form
    // that reads back as the same number ("120", "100.5", "NaN").
    static QString balanceText(double balance);
    // The member's picture: the photo address, or the default picture for
    // the member's sex.
    static QString memberPicture();

signals:
    void entriesChanged();
    void currentIndexChanged();

protected:
    void componentComplete() override;

private:
    void setCurrentIndex(int index);
    void fillVisitorList();
    void fillMemberList();
    void writeMemberEntries();
    void showList(bool members);
    // Clears the selection once ms have passed.
    void deselectLater(int ms);

    AccountRootPort *m_rootView = nullptr;
    WebAddressOpener *m_opener = nullptr;
    // Guarded: the registry owns the entries.
    QList<QPointer<MenuEntry>> m_shown;
    bool m_showsMembers = false;
    int m_currentIndex = -1;
};

} // namespace zavri

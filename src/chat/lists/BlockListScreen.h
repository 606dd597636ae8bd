#pragma once

#include "ListsRootPort.h"
#include "model/ObjectListModel.h"

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zavri {

class UserModel;

// The persons the signed-in member has blocked, newest conversation first,
// with a text in place of the list when there is nobody. A tap on a person
// opens the unblock panel for that person; the close mark returns to the
// member menu. The screen orders the shared block list (the same order as
// the other person lists) and never changes its entries.
// BlockListScreenView.qml lays it out and forwards the taps.
class BlockListScreen : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zavri::ObjectListModel *blockList READ blockList CONSTANT)
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(bool emptyNoticeVisible READ emptyNoticeVisible NOTIFY emptyNoticeVisibleChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)

public:
    explicit BlockListScreen(QQuickItem *parent = nullptr);

    // What the screen reaches through the root view; set by the root view.
    ListsRootPort *rootView() const { return m_rootView; }
    void setRootView(ListsRootPort *rootView) { m_rootView = rootView; }

    // Runs the deferred fill of the unblock panel; tests hand in their own.
    using Later = std::function<void(int ms, std::function<void()> work)>;
    void setLater(Later later) { m_later = std::move(later); }

    ObjectListModel *blockList() const;
    QString titleText() const { return m_notice.isEmpty() ? QStringLiteral("黑名單") : m_notice; }
    QString emptyText() const { return QStringLiteral("沒有黑名單資料"); }
    // Decided at each entry and kept in step with the list while it is
    // shown.
    bool emptyNoticeVisible() const { return m_empty; }
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);

    // Once, when the screen is complete: the block list's order.
    Q_INVOKABLE void initialize();
    // The router has brought the screen to the front.
    Q_INVOKABLE void enter();
    // The close mark: the member menu (the login page for a visitor), and
    // the unblock panel closes.
    Q_INVOKABLE void exitScreen();
    // A tap on the row at index: the unblock panel shows at once and gets
    // the person one deferral interval later.
    Q_INVOKABLE void tapRow(int index);
    // Shows text in place of the title until the next entry.
    void showNotice(const QString &text);

signals:
    void titleTextChanged();
    void emptyNoticeVisibleChanged();
    void selectedIndexChanged();

protected:
    void componentComplete() override;

private:
    void updateEmptyNotice();

    ListsRootPort *m_rootView = nullptr;
    Later m_later;
    bool m_initialized = false;
    bool m_empty = false;
    int m_selected = -1;
    QString m_notice;
};

} // namespace zavri

#pragma once

#include "chat/comps/WebAddressOpener.h"
#include "model/ObjectListModel.h"
#include "platform/web/WebRequest.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class ShellRootPort;


// The version screen: asks the web API which client versions exist, lists
// them and tells whether this client must be updated (below the lowest listed
// version: UpdateRequired), may be updated (below the highest: UpdateOffered)
// or is current (UpToDate). A silent check stays hidden unless an update is
// due.
//
// The lowest and highest versions seen (lowestVersion/highestVersion with their download
// addresses) are kept for the whole run: a later check can only lower the
// one and raise the other.
class VersionCheckScreen : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // What the screen shows: one of ViewState.
    Q_PROPERTY(ViewState viewState READ viewState NOTIFY viewStateChanged)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY statusTitleChanged)
    Q_PROPERTY(QString versionTitle READ versionTitle NOTIFY versionTitleChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // The version entries both lists show.
    Q_PROPERTY(zavri::ObjectListModel *versions READ versions CONSTANT)
    // The tapped entry of the lists, -1 when none.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)

public:
    // Checking: the busy mark. UpdateOffered: the list with "later" and
    // "update". UpdateRequired: the list and the update button only.
    // UpToDate: the list and a way back. CheckFailed: a shown check that got
    // no usable answer; the list and a way back too.
    enum class ViewState { Checking, UpdateOffered, UpdateRequired, UpToDate, CheckFailed };
    Q_ENUM(ViewState)

    static inline const QString kMustUpdate = QStringLiteral("你必需更新版本才能進入");

    explicit VersionCheckScreen(QQuickItem *parent = nullptr);
    ~VersionCheckScreen() override;

    // What the screen reaches through the root view (the router); set by the
    // root view.
    ShellRootPort *rootView() const { return m_rootView; }
    void setRootView(ShellRootPort *rootView) { m_rootView = rootView; }

    int lowestVersion = -1;
    QString lowestVersionUrl = QStringLiteral("");
    int highestVersion = -1;
    QString highestVersionUrl = QStringLiteral("");

    ViewState viewState() const { return m_viewState; }
    QString statusTitle() const { return m_statusTitle; }
    QString versionTitle() const { return m_versionTitle; }
    QString errorText() const { return m_errorTitle; }
    ObjectListModel *versions() const;
    int selectedIndex() const { return m_selectedIndex; }
    // The last decision was "must update": the screen stays in front.
    bool mustUpdate() const { return m_mustUpdate; }

    // Starts a check (replacing one still running); show makes the screen
    // visible at once.
    Q_INVOKABLE void checkVersion(bool show);
    void fetchVersions(const QString &fieldM, const QString &fieldR);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void downloadNewest();
    Q_INVOKABLE void downloadLowest();
    Q_INVOKABLE void showUpToDate();
    // A tap on entry `index` of a list: opens its address, clears the
    // selection 100 ms later.
    Q_INVOKABLE void openVersion(int index);

    // Opens the download addresses (the system's browser unless set; tests
    // hand in one that records).
    void setWebAddressOpener(WebAddressOpener *opener) { m_opener = opener; }
    // Pause before the first retry after an input-output error; it doubles
    // up to maxMs.
    void setRetryDelays(int firstMs, int maxMs);
    int nextRetryDelay() const { return m_retryDelay; }
    bool checkRunning() const { return m_request || m_retryTimer.isActive(); }

signals:
    void viewStateChanged();
    void statusTitleChanged();
    void versionTitleChanged();
    void errorTextChanged();
    void selectedIndexChanged();

protected:
    void componentComplete() override;

private:
    void setViewState(ViewState state);
    void setStatusTitle(const QString &text);
    void setVersionTitle(const QString &text);
    void setErrorText(const QString &text);
    void setSelectedIndex(int index);
    void stopCheck();
    void onReply(const QString &text);
    void onIoError();
    // An answer the screen cannot use: a shown check offers the way back.
    void onUnusable();
    void decide();
    void open(const QString &url);

    ViewState m_viewState = ViewState::Checking;
    QString m_statusTitle = QStringLiteral("確認版本");
    QString m_versionTitle = QStringLiteral("確認版本");
    QString m_errorTitle = kMustUpdate;
    int m_selectedIndex = -1;
    bool m_mustUpdate = false;

    QPointer<WebRequest> m_request;
    QString m_fieldM;
    QString m_fieldR;
    QTimer m_retryTimer;
    int m_firstRetryMs = 1000;
    int m_maxRetryMs = 60000;
    int m_retryDelay = 1000;
    WebAddressOpener *m_opener;
    ShellRootPort *m_rootView = nullptr;
};

} // namespace zavri

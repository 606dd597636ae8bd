#pragma once

// The process-wide application registry: the signed-in user, the
// configuration, the start-up room, the member-menu lists, keyed values with
// their announcement, the shared photo and animation caches, the deferral
// interval, the application size and the local login store.
//
// State is class-level (static accessors); AppState::create() makes it afresh
// (the application start-up calls it once, each test case may call it
// again) and also resets the other registries of this folder. Any accessor
// used before create() makes the state first. The one AppState instance
// (getModel()) carries the announcements: keyed values as announced(key,
// value), announced fields as <name>Changed() plus propertyChange(name, old,
// new). It can be registered as a QML singleton.

#include "model/AppConfig.h"
#include "model/Bindable.h"
#include "model/RoomModel.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

namespace zavri {

class UserModel;
class RoomModel;
class AppConfig;
class VersionEntry;
class StartupHost;
class StartupRoom;
class MenuEntry;
class LoginStore;
class SecondsClock;
template<class T> class RecordList;
using MenuList = RecordList<MenuEntry>;

// Where the local login store keeps its files, and whether it may ask the
// platform keychain. Empty paths mean the platform's standard places.
struct StoreOptions
{
    QString documentsDir; // holds "DEDERIZO.db"
    QString dataDir;      // holds the key file where no keychain answers
    bool useKeychain = true;
    int keychainTimeoutMs = 1500;
};

class AppState : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("model/UserModel.h")
    Q_MOC_INCLUDE("model/AppConfig.h")
    Q_MOC_INCLUDE("model/RoomModel.h")
    Q_PROPERTY(int appWidth READ appWidth WRITE setAppWidth NOTIFY appWidthChanged)
    Q_PROPERTY(int appHeight READ appHeight WRITE setAppHeight NOTIFY appHeightChanged)
    Q_PROPERTY(QString systemLanguage READ systemLanguage WRITE setSystemLanguage NOTIFY systemLanguageChanged)
    Q_PROPERTY(double currentScalingFactor READ currentScalingFactor WRITE setCurrentScalingFactor NOTIFY currentScalingFactorChanged)
    Q_PROPERTY(int deferralInterval READ deferralInterval CONSTANT)
    Q_PROPERTY(zavri::UserModel *user READ user CONSTANT)
    Q_PROPERTY(zavri::AppConfig *config READ config CONSTANT)
    Q_PROPERTY(zavri::RoomModel *room READ room CONSTANT)

public:
    // Makes the registry state afresh, discarding any earlier state (and the
    // state of PersonLists, DirectoryRooms, VideoPanels, BuiltinPictures and
    // ClickSound). Records handed out before are deleted.
    static void create(const StoreOptions &store = {});
    // Discards all state (process end, test clean-up).
    static void destroy();

    // The single instance, made (with the whole state) on first use.
    static AppState *getModel();

    // Keyed values: stores value under key, then announces announced(key,
    // value) on the instance, whether or not the value changed. Listeners run
    // before setValue returns.
    static void setValue(const QString &key, const QVariant &value = QVariant());
    // The value last stored under key; an invalid QVariant when none.
    static QVariant getValue(const QString &key);

    // Event names.
    static inline const QString ConversationsChanged = QStringLiteral("EVENT_U3_LIST_DATA");
    static inline const QString MicSetting01 = QStringLiteral("MY_CONFIG_MIC_01");
    static inline const QString MicSetting02 = QStringLiteral("MY_CONFIG_MIC_02");
    static inline const QString MicSetting03 = QStringLiteral("MY_CONFIG_MIC_03");
    static inline const QString MicSetting04 = QStringLiteral("MY_CONFIG_MIC_04");
    static inline const QString MicSetting05 = QStringLiteral("MY_CONFIG_MIC_05");
    static inline const QString MicSetting06 = QStringLiteral("MY_CONFIG_MIC_06");
    static inline const QString MicSetting07 = QStringLiteral("MY_CONFIG_MIC_07");
    static inline const QString CamSetting01 = QStringLiteral("MY_CONFIG_CAM_01");
    static inline const QString CamSetting02 = QStringLiteral("MY_CONFIG_CAM_02");
    static inline const QString CamSetting03 = QStringLiteral("MY_CONFIG_CAM_03");
    static inline const QString CamSetting04 = QStringLiteral("MY_CONFIG_CAM_04");
    static inline const QString CamSetting05 = QStringLiteral("MY_CONFIG_CAM_05");

    // Records made with the state; never replaced until the next create().
    static UserModel *user();
    static AppConfig *config();
    static RoomModel *room();
    static VersionEntry *version();
    static StartupHost *startupHost();
    static StartupRoom *startupRoom();
    static StartupRoom *startupRoomData();
    static SecondsClock *secondsClock();
    static LoginStore *loginStore();

    // Member-menu entries for visitors and for members.
    static MenuList *visitorMenu();
    static MenuList *memberMenu();
    // First entry with the item's id takes over the item's nine fields (the
    // entry object stays); none: the item itself is appended (and adopted).
    static void putVisitorMenuEntry(MenuEntry *item);
    // First entry with the item's id is replaced by the item; none: appended.
    static void putMemberMenuEntry(MenuEntry *item);
    static void removeVisitorMenuEntry(int index);
    static void removeMemberMenuEntry(int index);

    // Announced fields.
    static int appWidth();
    static void setAppWidth(int value);
    static int appHeight();
    static void setAppHeight(int value);
    static QString systemLanguage();
    static void setSystemLanguage(const QString &value);
    static double currentScalingFactor();
    static void setCurrentScalingFactor(double value);
    static int deferralInterval(); // 50 ms, the screens' one-shot deferral interval

    // Plain class-level fields, put back to these values by create().
    static inline bool monitorNetwork = true;
    static inline QString pendingPut = QStringLiteral("");
    static inline QString pendingPutData = QStringLiteral("");
    static inline QString autoPay = QStringLiteral("0");
    static inline qint32 lastAction = 0;
    // Shared caches; their keys are built by the screens that use them.
    static inline QHash<QString, QPointer<QObject>> photoCache;      // photo key -> photo component
    static inline QHash<QString, QPointer<QObject>> animationLoaders; // animation code -> loader
    static inline QHash<QString, bool> animationLoaded;         // animation code -> finished loading

signals:
    // A keyed announcement; the event type is the key.
    void announced(const QString &key, const QVariant &value);
    void appWidthChanged();
    void appHeightChanged();
    void systemLanguageChanged();
    void currentScalingFactorChanged();
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);

private:
    explicit AppState(QObject *parent = nullptr);
};

} // namespace zavri

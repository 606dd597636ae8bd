#pragma once

// A sortable collection of records for both C++ callers and QML list views.
// Callers add, replace and remove by position (the registries' operations
// match by id on top of this); positions are those of the current view
// order, which is the sorted order once a sort is set. With a sort an added
// or replacing entry lands in its sorted place; refresh() sorts again after
// callers changed sort fields in place.
//
// Roles: "modelData" (the record itself) plus one role per property of the
// record type. A record that announces changes (propertyChange) makes its
// row report dataChanged.
//
// Ownership: a record without a parent is adopted by the first collection it
// enters. When it leaves its adopting collection it passes to another
// collection still holding it, or is deleted later (deleteLater) when none
// does; hold records you keep outside the collections in a QPointer or give
// them a parent. A record destroyed elsewhere disappears from every list.

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QString>

namespace zavri {

struct SortField
{
    enum class Compare { Auto, Number, Text };
    QString name;            // property name of the record (e.g. "lastMessageTime")
    bool descending = false;
    Compare compare = Compare::Auto; // Auto: numbers as numbers, texts locale-aware
};

class ObjectListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int length READ length NOTIFY lengthChanged)

public:
    enum Roles { ModelDataRole = Qt::UserRole + 1, FirstFieldRole };

    explicit ObjectListModel(const QMetaObject *itemType, QObject *parent = nullptr);
    ~ObjectListModel() override;

    int length() const { return int(m_items.size()); }
    Q_INVOKABLE QObject *getItemAt(int index) const;
    int indexOf(const QObject *item) const { return int(m_items.indexOf(const_cast<QObject *>(item))); }
    bool contains(const QObject *item) const { return indexOf(item) >= 0; }
    const QList<QObject *> &items() const { return m_items; }

    // Appends (no sort) or inserts at the sorted place. Records of another
    // type than the list's are refused.
    void addItem(QObject *item);
    // Replaces the entry at index (no sort: in place; with a sort: the new
    // entry moves to its sorted place). An index outside the list is ignored.
    void setItemAt(QObject *item, int index);
    // Removes the entry at index; later entries move up. Returns false (and
    // changes nothing) for an index outside the list.
    bool removeItemAt(int index);
    void removeAll();
    // Sorts again with the current sort (after fields changed in place) and
    // tells the views.
    Q_INVOKABLE void refresh();

    void setSort(const QList<SortField> &fields);
    QList<SortField> sort() const { return m_sort; }

    // QAbstractListModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Deletes at once the records that left their last collection (normally
    // done on the next turn of the event loop).
    static void flushOrphans();

signals:
    void lengthChanged();

private Q_SLOTS:
    void onItemChanged();

private:
    bool lessThan(const QObject *a, const QObject *b) const;
    int sortedPosition(const QObject *item) const;
    void take(QObject *item);
    void release(QObject *item);
    void onItemDestroyed(QObject *item);
    void insertAt(int row, QObject *item);

    const QMetaObject *m_itemType;
    QList<QObject *> m_items;
    QList<SortField> m_sort;
    QHash<int, QByteArray> m_roles;
};

// The same collection with typed access for C++ callers.
template<class T>
class RecordList : public ObjectListModel
{
public:
    explicit RecordList(QObject *parent = nullptr) : ObjectListModel(&T::staticMetaObject, parent) {}
    T *getItemAt(int index) const { return static_cast<T *>(ObjectListModel::getItemAt(index)); }
    T *at(int index) const { return getItemAt(index); }
    void addItem(T *item) { ObjectListModel::addItem(item); }
    void setItemAt(T *item, int index) { ObjectListModel::setItemAt(item, index); }
};

class UserModel;
class RoomModel;
class Emoticon;
class VersionEntry;
class MenuEntry;
using UserList = RecordList<UserModel>;
using RoomList = RecordList<RoomModel>;
using EmoticonList = RecordList<Emoticon>;
using VersionList = RecordList<VersionEntry>;
using MenuList = RecordList<MenuEntry>;

} // namespace zavri

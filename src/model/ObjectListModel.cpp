#include "model/ObjectListModel.h"

#include <QMetaProperty>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace zavri {

namespace {

// Which collections hold each record (one entry per membership), so that a
// record leaving its adopting collection can pass to another holder.
// Never destroyed: collections may still be torn down during static
// destruction at process end.
QHash<QObject *, QList<ObjectListModel *>> &holders()
{
    static auto *map = new QHash<QObject *, QList<ObjectListModel *>>;
    return *map;
}

// Records that left their last collection: deleted on the next turn of the
// event loop unless something took them in meanwhile (a record moved from
// one list to another in the same handler survives).
QList<QPointer<QObject>> &orphans()
{
    static auto *list = new QList<QPointer<QObject>>;
    return *list;
}

void sweepOrphans()
{
    const QList<QPointer<QObject>> pending = std::exchange(orphans(), {});
    for (const QPointer<QObject> &p : pending) {
        if (p && !p->parent() && !holders().contains(p.data()))
            delete p.data();
    }
}

void scheduleOrphan(QObject *item)
{
    const bool first = orphans().isEmpty();
    orphans().append(item);
    if (first)
        QTimer::singleShot(0, [] { sweepOrphans(); });
}

bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

int compareValues(const QVariant &a, const QVariant &b, SortField::Compare how)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    const bool numeric = how == SortField::Compare::Number
        || (how == SortField::Compare::Auto && isNumber(a) && isNumber(b));
    if (numeric) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        const bool xNan = std::isnan(x);
        const bool yNan = std::isnan(y);
        if (xNan || yNan)
            return xNan == yNan ? 0 : (xNan ? -1 : 1);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = QString::localeAwareCompare(a.toString(), b.toString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

void ObjectListModel::flushOrphans()
{
    sweepOrphans();
}

ObjectListModel::ObjectListModel(const QMetaObject *itemType, QObject *parent)
    : QAbstractListModel(parent)
    , m_itemType(itemType)
{
    m_roles.insert(ModelDataRole, QByteArrayLiteral("modelData"));
    int role = FirstFieldRole;
    for (int i = QObject::staticMetaObject.propertyCount(); i < m_itemType->propertyCount(); ++i)
        m_roles.insert(role++, QByteArray(m_itemType->property(i).name()));
}

ObjectListModel::~ObjectListModel()
{
    const QList<QObject *> items = std::exchange(m_items, {});
    for (QObject *item : items) {
        disconnect(item, nullptr, this, nullptr);
        auto it = holders().find(item);
        if (it != holders().end()) {
            it->removeAll(this);
            if (it->isEmpty())
                holders().erase(it);
        }
    }
    for (QObject *item : items) {
        if (item->parent() != this)
            continue;
        const auto it = holders().constFind(item);
        if (it != holders().constEnd() && !it->isEmpty())
            item->setParent(it->first());
        // otherwise QObject's destructor deletes it with the other children
    }
}

QObject *ObjectListModel::getItemAt(int index) const
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.at(index);
}

void ObjectListModel::addItem(QObject *item)
{
    if (!item || !item->metaObject()->inherits(m_itemType))
        return;
    const int row = m_sort.isEmpty() ? int(m_items.size()) : sortedPosition(item);
    insertAt(row, item);
}

void ObjectListModel::insertAt(int row, QObject *item)
{
    take(item);
    beginInsertRows(QModelIndex(), row, row);
    m_items.insert(row, item);
    endInsertRows();
    emit lengthChanged();
}

void ObjectListModel::setItemAt(QObject *item, int index)
{
    if (!item || !item->metaObject()->inherits(m_itemType) || index < 0 || index >= m_items.size())
        return;
    QObject *old = m_items.at(index);
    if (m_sort.isEmpty()) {
        take(item);
        m_items[index] = item;
        release(old);
        emit dataChanged(this->index(index), this->index(index));
        return;
    }
    take(item); // before the old one goes, so a record replaced by itself stays
    beginRemoveRows(QModelIndex(), index, index);
    m_items.removeAt(index);
    endRemoveRows();
    release(old);
    const int row = sortedPosition(item);
    beginInsertRows(QModelIndex(), row, row);
    m_items.insert(row, item);
    endInsertRows();
    // take() above counted one membership; insertion adds none.
}

bool ObjectListModel::removeItemAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return false;
    beginRemoveRows(QModelIndex(), index, index);
    QObject *old = m_items.takeAt(index);
    endRemoveRows();
    release(old);
    emit lengthChanged();
    return true;
}

void ObjectListModel::removeAll()
{
    if (m_items.isEmpty())
        return;
    beginResetModel();
    const QList<QObject *> items = std::exchange(m_items, {});
    endResetModel();
    for (QObject *item : items)
        release(item);
    emit lengthChanged();
}

void ObjectListModel::refresh()
{
    if (!m_sort.isEmpty()) {
        emit layoutAboutToBeChanged();
        std::stable_sort(m_items.begin(), m_items.end(),
                         [this](const QObject *a, const QObject *b) { return lessThan(a, b); });
        emit layoutChanged();
    }
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1));
}

void ObjectListModel::setSort(const QList<SortField> &fields)
{
    m_sort = fields;
    refresh();
}

int ObjectListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ObjectListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    QObject *item = m_items.at(index.row());
    if (role == ModelDataRole)
        return QVariant::fromValue(item);
    const auto it = m_roles.constFind(role);
    if (it == m_roles.constEnd())
        return {};
    return item->property(it->constData());
}

QHash<int, QByteArray> ObjectListModel::roleNames() const
{
    return m_roles;
}

bool ObjectListModel::lessThan(const QObject *a, const QObject *b) const
{
    for (const SortField &f : m_sort) {
        const QByteArray name = f.name.toLatin1();
        int c = compareValues(a->property(name.constData()), b->property(name.constData()), f.compare);
        if (f.descending)
            c = -c;
        if (c != 0)
            return c < 0;
    }
    return false;
}

int ObjectListModel::sortedPosition(const QObject *item) const
{
    // After every entry that does not sort behind it: equal entries keep
    // their order and the new one comes last among them.
    const auto it = std::upper_bound(m_items.cbegin(), m_items.cend(), item,
                                     [this](const QObject *a, const QObject *b) { return lessThan(a, b); });
    return int(it - m_items.cbegin());
}

void ObjectListModel::take(QObject *item)
{
    QList<ObjectListModel *> &mine = holders()[item];
    if (!mine.contains(this)) {
        connect(item, &QObject::destroyed, this, &ObjectListModel::onItemDestroyed);
        const int sig = item->metaObject()->indexOfSignal("propertyChange(QString,QVariant,QVariant)");
        if (sig >= 0) {
            const int slot = metaObject()->indexOfSlot("onItemChanged()");
            if (slot >= 0)
                QMetaObject::connect(item, sig, this, slot);
        }
    }
    mine.append(this);
    if (!item->parent())
        item->setParent(this);
}

void ObjectListModel::release(QObject *item)
{
    bool stillHere = false;
    auto it = holders().find(item);
    if (it != holders().end()) {
        it->removeOne(this);
        stillHere = it->contains(this);
        if (!stillHere)
            disconnect(item, nullptr, this, nullptr);
        if (it->isEmpty())
            holders().erase(it);
    }
    if (stillHere || item->parent() != this)
        return;
    const auto other = holders().constFind(item);
    if (other != holders().constEnd() && !other->isEmpty()) {
        item->setParent(other->first());
    } else {
        item->setParent(nullptr);
        scheduleOrphan(item);
    }
}

void ObjectListModel::onItemDestroyed(QObject *item)
{
    holders().remove(item); // every holder drops it below
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        if (m_items.at(i) == item) {
            beginRemoveRows(QModelIndex(), i, i);
            m_items.removeAt(i);
            endRemoveRows();
            emit lengthChanged();
        }
    }
}

void ObjectListModel::onItemChanged()
{
    QObject *item = sender();
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i) == item)
            emit dataChanged(index(i), index(i));
    }
}

} // namespace zavri

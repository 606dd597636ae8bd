/*
 * Holds one AMF value and converts it to and from text, numbers and QVariant. A value either owns
 * its data (scalar fields, a text, a Compound with members) or is a view of a node in a
 * reference-counted block that Block::create() lays out. property(), at() and toList() read a
 * view's nodes directly, while properties() and elements() have the block build a Compound and
 * keep it. Copies share their Compound, so a change goes through detach() or addBesideDecoded(),
 * which first give the value storage of its own. The free functions at the end follow ECMAScript's
 * rules for turning numbers into text, text into numbers and doubles into 32-bit integers.
 */
#include "platform/amf/AmfValue.h"

#include "platform/amf/DecodedBlock.h"

#include <QDateTime>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <limits>
#include <optional>
#include <utility>

namespace zavri::amf {

// Members of a compound value: elements for a StrictArray, properties for the three types with
// named members; the other list stays empty. The class name of an owned TypedObject is not here
// but in the Value's m_text.
struct Value::Compound {
    Properties properties;
    Values elements;
    // A decoded object given properties it did not have (see insert())
    // stays a view: properties then holds the added ones, and all of them,
    // its decoded members first, are put together here only when asked for.
    mutable std::mutex mergedMutex;
    mutable std::optional<Properties> merged;

    Compound() = default;
    // Neither the mutex nor merged is taken over: a mutex cannot be copied, and the copy is made
    // in order to be changed, after which a merged list taken along would be out of date.
    Compound(const Compound &other) : properties(other.properties), elements(other.elements) {}
};

namespace {

// properties() returns a reference, so a value without members needs a list that outlives the
// call; the same goes for emptyValues() and elements().
const Properties &emptyProperties()
{
    static const Properties empty;
    return empty;
}

const Values &emptyValues()
{
    static const Values empty;
    return empty;
}

bool isEcmaWhiteSpace(QChar c)
{
    // The category test below covers the space separators; the listed characters include those it
    // would miss, such as tab, the line breaks, U+2028, U+2029 and U+FEFF.
    switch (c.unicode()) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0xA0: case 0x2028: case 0x2029: case 0xFEFF:
        return true;
    default:
        return c.category() == QChar::Separator_Space;
    }
}

// Index part of an ECMA array: the values of keys "0", "1", ... up to the
// first missing index.
Values ecmaIndexPart(const Value &array)
{
    // Keys "0", "1" and "3" give two values, since the search stops at the missing "2". Each index
    // is looked up by name among the members, so the cost grows with the square of the length.
    Values out;
    for (qsizetype i = 0;; ++i) {
        const QString key = QString::number(i);
        if (!array.hasProperty(key))
            return out;
        out.append(array.property(key));
    }
}

// Whether a property name as received (UTF-8) is name. ASCII names compare
// byte by byte; others as the text they decode to (invalid sequences
// replaced, as text() gives them).
bool nameEquals(const char *utf8, qsizetype length, QStringView name)
{
    // A UTF-8 byte never yields more than one UTF-16 unit, so a name with fewer bytes than the
    // text has units cannot match. Longer ones still can: "é" is two bytes but one unit.
    if (length < name.size())
        return false;
    bool ascii = true;
    for (qsizetype i = 0; i < length; ++i) {
        if (quint8(utf8[i]) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii)
        return QString::fromUtf8(utf8, length) == name;
    if (length != name.size())
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        if (char16_t(utf8[i]) != name[i].unicode())
            return false;
    }
    return true;
}

// Short texts recur from message to message and within one: property
// values such as flags, codes and room numbers. A small direct-mapped table
// of the texts recently converted on this thread hands out the QString
// already built (implicitly shared) instead of converting and allocating
// again. Longer texts, and texts that miss, are converted straight from the
// bytes.
class RecentTexts {
public:
    // The returned QString is an ordinary shared copy, so it stays valid when its slot is later
    // taken by another text. The table is per thread and therefore needs no lock.
    static QString text(const char *utf8, qsizetype length)
    {
        if (length == 0 || length > kMaxCachedText)
            return QString::fromUtf8(utf8, length);
        static thread_local RecentTexts recent;
        const Key key = keyOf(utf8, length);
        Slot &slot = recent.m_slots[slotOf(key)];
        if (!(slot.key == key)) {
            // The text is converted before the key is written: should the conversion throw, the
            // slot still pairs its old key with its old text.
            slot.text = QString::fromUtf8(utf8, length);
            slot.key = key;
        }
        return slot.text;
    }

private:
    static constexpr qsizetype kMaxCachedText = 16;
    static constexpr size_t kSlots = 512;

    // A text of 1 to 16 bytes, exactly: two loads that together cover every
    // byte (overlapping where the text is shorter than both).
    struct Key {
        quint64 head = 0;
        quint64 tail = 0;
        // No real text has length -1, so a slot not yet filled matches no key.
        qsizetype length = -1;
        bool operator==(const Key &) const = default;
    };

    static Key keyOf(const char *utf8, qsizetype length)
    {
        // With 10 bytes, head takes bytes 0 to 7 and tail bytes 2 to 9; with 5 bytes, they take 0
        // to 3 and 1 to 4. The length must be part of the key, because "a" and "aa" both give the
        // same three bytes in head. Length 0 must not come here, as the last branch reads the
        // first byte.
        Key k;
        k.length = length;
        if (length >= 8) {
            k.head = qFromUnaligned<quint64>(utf8);
            k.tail = qFromUnaligned<quint64>(utf8 + length - 8);
        } else if (length >= 4) {
            k.head = qFromUnaligned<quint32>(utf8);
            k.tail = qFromUnaligned<quint32>(utf8 + length - 4);
        } else {
            k.head = quint8(utf8[0]) | quint64(quint8(utf8[length / 2])) << 8
                | quint64(quint8(utf8[length - 1])) << 16;
        }
        return k;
    }

    static size_t slotOf(const Key &k)
    {
        // Texts that fall on the same slot merely replace each other; the full key is compared
        // before a text is handed out, so a collision costs a conversion but never gives a wrong
        // text.
        const quint64 h = (k.head * 0x9E3779B97F4A7C15ull) ^ (k.tail * 0xC2B2AE3D27D4EB4Full) ^ quint64(k.length);
        return size_t(((h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull) >> 40) % kSlots;
    }

    struct Slot {
        Key key;
        QString text;
    };
    Slot m_slots[kSlots];
};

} // namespace

// ---- decoded message blocks -------------------------------------------------

Value::Block *Value::Block::create(const Node *nodes, qsizetype nodeCount, const char *bytes, qsizetype byteCount,
                                   std::vector<Value> &&externals)
{
    // The node array starts right behind the header, so the header's size has to be a multiple of
    // the node alignment or the nodes would be misaligned.
    static_assert(sizeof(Block) % alignof(Node) == 0);
    // Header, nodes and text bytes share one allocation, so a view needs to keep only the block
    // alive. Both arrays are copied, and the caller's buffers may be reused afterwards.
    const size_t size = sizeof(Block) + size_t(nodeCount) * sizeof(Node) + size_t(byteCount);
    void *memory = std::malloc(size);
    if (!memory)
        throw std::bad_alloc();
    Block *b = new (memory) Block;
    b->nodeCount = quint32(nodeCount);
    b->byteCount = byteCount;
    b->externals = std::move(externals);
    if (nodeCount)
        std::memcpy(static_cast<void *>(b + 1), nodes, size_t(nodeCount) * sizeof(Node));
    if (byteCount)
        std::memcpy(const_cast<char *>(b->bytes()), bytes, size_t(byteCount));
    return b;
}

void Value::Block::release()
{
    // The release half publishes this owner's writes, and the acquire half lets the last owner see
    // those of the others before it destroys the block.
    if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // The memory came from malloc() with placement new, so the destructor is run by hand and
        // the memory goes back through free(); delete would not match.
        this->~Block();
        std::free(this);
    }
}

// The members of n as owned values, built at the first request and then kept in compounds for as
// long as the block lives. That is what lets properties() and elements() return references into
// the result.
std::shared_ptr<const Value::Compound> Value::Block::compound(const Node *n)
{
    // Position and count of the members identify the compound, so several nodes that refer to the
    // same members find the same entry. Members at 5 with a count of 3 give the key
    // 0x0000000500000003.
    const quint64 key = quint64(n->first) << 32 | n->size;
    {
        std::lock_guard lock(compoundsMutex);
        const auto it = compounds.find(key);
        if (it != compounds.end())
            return it->second;
    }
    // Built outside the lock: members that are compounds come here too.
    auto c = std::make_shared<Compound>();
    const Node *m = membersOf(n);
    if (n->type == Type::StrictArray) {
        c->elements.reserve(n->size);
        // The members must not be views of this block: a view holds a reference to it, and one
        // stored in the block's own cache would keep the count above zero for good.
        for (quint32 i = 0; i < n->size; ++i)
            c->elements.append(ownedFromNode(this, m + i));
    } else {
        // The first member node of a typed object is its class name, which size does not count;
        // the name and value pairs start after it.
        if (n->type == Type::TypedObject)
            ++m;
        c->properties.reserve(n->size);
        // Properties lie as pairs of nodes, a name followed by its value, so size counts pairs and
        // the step is two nodes.
        for (quint32 i = 0; i < n->size; ++i, m += 2)
            c->properties.append(Property{RecentTexts::text(textOf(m), m->size), ownedFromNode(this, m + 1)});
    }
    std::lock_guard lock(compoundsMutex);
    // Another thread may have built it meanwhile: all share the first.
    return compounds.emplace(key, std::move(c)).first->second;
}

// A decoded value as an owned one: texts converted, members built once per
// compound and shared by every value that refers to it.
Value Value::ownedFromNode(Block *b, const Node *n)
{
    switch (n->type) {
    case Type::String:
    case Type::LongString:
    case Type::XmlDocument: {
        Value v(n->type);
        v.m_text = RecentTexts::text(b->textOf(n), n->size);
        return v;
    }
    case Type::Object:
    case Type::EcmaArray:
    case Type::StrictArray:
    case Type::TypedObject: {
        Value v(n->type);
        v.m_compound = b->compound(n);
        // The class name sits outside the Compound, so it has to be fetched from the node in front
        // of the pairs.
        if (n->type == Type::TypedObject)
            v.m_text = QString::fromUtf8(b->textOf(b->membersOf(n)), b->membersOf(n)->size);
        return v;
    }
    default:
        // The remaining types carry no text or members in the block, so fromNode() does not make a
        // view for them.
        return fromNode(b, n);
    }
}

// A cheap Value for a node: scalars are copied out, while texts and compounds become views that
// point at the node and hold a reference to the block. Nothing is converted until it is asked for.
Value Value::fromNode(Block *b, const Node *n)
{
    switch (n->type) {
    case Type::Number:
        return Value(n->number);
    case Type::Boolean:
        return Value(n->boolean);
    case Type::Date:
        return date(n->number, n->timezone);
    case Type::Reference:
        // For this type, first is an index into the block's externals and not into its nodes; the
        // result is a copy of the value kept there.
        return b->externals[n->first];
    case Type::String:
    case Type::LongString:
    case Type::XmlDocument:
    case Type::Object:
    case Type::EcmaArray:
    case Type::StrictArray:
    case Type::TypedObject: {
        Value v(n->type);
        v.m_node = n;
        v.m_block = BlockRef(b);
        return v;
    }
    default:
        return Value(n->type);
    }
}

Value::BlockRef::BlockRef(Block *block) : m_block(block)
{
    if (m_block)
        m_block->acquire();
}

Value::BlockRef::BlockRef(const BlockRef &other) : m_block(other.m_block)
{
    if (m_block)
        m_block->acquire();
}

Value::BlockRef &Value::BlockRef::operator=(const BlockRef &other)
{
    // The new block is acquired before the old one is released. In a self-assignment with the last
    // reference, the other order would free the block and then go on using it.
    if (other.m_block)
        other.m_block->acquire();
    if (m_block)
        m_block->release();
    m_block = other.m_block;
    return *this;
}

Value::BlockRef &Value::BlockRef::operator=(BlockRef &&other) noexcept
{
    // Without this test, a move onto itself would release the block and then clear the pointer,
    // losing the reference.
    if (this != &other) {
        if (m_block)
            m_block->release();
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

Value::BlockRef::~BlockRef()
{
    if (m_block)
        m_block->release();
}

// ---- values -------------------------------------------------------------------

Value::Value() = default;
// For a compound type this leaves m_compound empty. The readers take that as no members, and
// detach() creates the storage at the first change.
Value::Value(Type type) : m_type(type) {}
Value::Value(double number) : m_type(Type::Number), m_number(number) {}
Value::Value(int number) : m_type(Type::Number), m_number(number) {}
Value::Value(unsigned int number) : m_type(Type::Number), m_number(number) {}
Value::Value(long number) : m_type(Type::Number), m_number(double(number)) {}
Value::Value(unsigned long number) : m_type(Type::Number), m_number(double(number)) {}
// A double holds integers exactly only up to 2^53; beyond that, neighbours fall together:
// 9007199254740993 becomes 9007199254740992.
Value::Value(qint64 number) : m_type(Type::Number), m_number(double(number)) {}
Value::Value(quint64 number) : m_type(Type::Number), m_number(double(number)) {}
Value::Value(bool boolean) : m_type(Type::Boolean), m_bool(boolean) {}
Value::Value(const QString &text) : m_type(Type::String), m_text(text) {}
// Without this overload, a string literal would become a Boolean, as the built-in conversion from
// pointer to bool is preferred to the one through QString's constructor.
Value::Value(const char *utf8) : m_type(Type::String), m_text(QString::fromUtf8(utf8)) {}
Value::Value(const Values &elements) : m_type(Type::StrictArray)
{
    auto c = std::make_shared<Compound>();
    c->elements = elements;
    m_compound = std::move(c);
}

Value Value::null() { return Value(Type::Null); }
Value Value::undefined() { return Value(Type::Undefined); }
Value Value::objectEnd() { return Value(Type::ObjectEnd); }

Value Value::string(const QString &text)
{
    return Value(text);
}

Value Value::longString(const QString &text)
{
    Value v(Type::LongString);
    v.m_text = text;
    return v;
}

Value Value::xmlDocument(const QString &text)
{
    Value v(Type::XmlDocument);
    v.m_text = text;
    return v;
}

Value Value::object(const Properties &properties)
{
    Value v(Type::Object);
    auto c = std::make_shared<Compound>();
    c->properties = properties;
    v.m_compound = std::move(c);
    return v;
}

Value Value::string(QString &&text)
{
    Value v(Type::String);
    v.m_text = std::move(text);
    return v;
}

Value Value::longString(QString &&text)
{
    Value v(Type::LongString);
    v.m_text = std::move(text);
    return v;
}

Value Value::xmlDocument(QString &&text)
{
    Value v(Type::XmlDocument);
    v.m_text = std::move(text);
    return v;
}

Value Value::object(Properties &&properties)
{
    Value v(Type::Object);
    auto c = std::make_shared<Compound>();
    c->properties = std::move(properties);
    v.m_compound = std::move(c);
    return v;
}

Value Value::ecmaArray(Properties &&properties)
{
    // The types with named members store them alike, so the value is built as an object and only
    // its type is changed; typedObject() adds the class name in m_text.
    Value v = object(std::move(properties));
    v.m_type = Type::EcmaArray;
    return v;
}

Value Value::strictArray(Values &&elements)
{
    Value v(Type::StrictArray);
    auto c = std::make_shared<Compound>();
    c->elements = std::move(elements);
    v.m_compound = std::move(c);
    return v;
}

Value Value::typedObject(QString &&className, Properties &&properties)
{
    Value v = object(std::move(properties));
    v.m_type = Type::TypedObject;
    v.m_text = std::move(className);
    return v;
}

Value Value::ecmaArray(const Properties &properties)
{
    Value v = object(properties);
    v.m_type = Type::EcmaArray;
    return v;
}

Value Value::strictArray(const Values &elements)
{
    return Value(elements);
}

Value Value::typedObject(const QString &className, const Properties &properties)
{
    Value v = object(properties);
    v.m_type = Type::TypedObject;
    v.m_text = className;
    return v;
}

Value Value::date(double msSinceEpoch, qint16 timezoneMinutes)
{
    Value v(Type::Date);
    v.m_number = msSinceEpoch;
    v.m_timezone = timezoneMinutes;
    return v;
}

Value Value::reference(quint16 index)
{
    Value v(Type::Reference);
    v.m_reference = index;
    return v;
}

bool Value::isString() const
{
    return m_type == Type::String || m_type == Type::LongString || m_type == Type::XmlDocument;
}

bool Value::isList() const
{
    return m_type == Type::StrictArray || m_type == Type::EcmaArray;
}

bool Value::hasProperties() const
{
    return m_type == Type::Object || m_type == Type::EcmaArray || m_type == Type::TypedObject;
}

double Value::number() const
{
    return (m_type == Type::Number || m_type == Type::Date) ? m_number : 0.0;
}

bool Value::boolean() const
{
    return m_type == Type::Boolean && m_bool;
}

QString Value::text() const
{
    if (!isString())
        return QString();
    // A view converts its bytes at each call and does not store the result in the value; callers
    // that need the text repeatedly do better to keep it.
    if (isView())
        return RecentTexts::text(m_block.get()->textOf(m_node), m_node->size);
    return m_text;
}

QString Value::className() const
{
    if (m_type != Type::TypedObject)
        return QString();
    // In a view, the name is the first member node. In an owned value it is in m_text, which
    // text() does not give out because a TypedObject is not a string type.
    if (isView()) {
        const Node *name = m_block.get()->membersOf(m_node);
        return QString::fromUtf8(m_block.get()->textOf(name), name->size);
    }
    return m_text;
}

qint16 Value::timezone() const
{
    return m_type == Type::Date ? m_timezone : 0;
}

quint16 Value::referenceIndex() const
{
    return m_type == Type::Reference ? m_reference : 0;
}

// The block keeps the compound built for the view's node (and the view keeps
// the block).
const Properties &Value::properties() const
{
    if (!hasProperties())
        return emptyProperties();
    if (isView()) {
        // Without added members, the block's list is returned as it is, with no copy.
        const Properties &decoded = m_block.get()->compound(m_node)->properties;
        if (!m_compound)
            return decoded;
        // Copies of this value on other threads may share m_compound, so the list is merged under
        // its lock, and only once. It cannot go stale: adding a member to a view puts a new
        // Compound in place of this one.
        std::lock_guard lock(m_compound->mergedMutex);
        if (!m_compound->merged)
            m_compound->merged = decoded + m_compound->properties;
        return *m_compound->merged;
    }
    return m_compound ? m_compound->properties : emptyProperties();
}

const Values &Value::elements() const
{
    if (m_type != Type::StrictArray)
        return emptyValues();
    if (isView())
        return m_block.get()->compound(m_node)->elements;
    return m_compound ? m_compound->elements : emptyValues();
}

// Scans the name nodes in order and returns the value node behind the first match, or null. Only
// for views of a type with properties: in a StrictArray the nodes are not pairs.
const Value::Node *Value::decodedValueOf(const QString &name) const
{
    Block *b = m_block.get();
    const Node *m = b->membersOf(m_node) + (m_type == Type::TypedObject ? 1 : 0);
    for (quint32 i = 0; i < m_node->size; ++i, m += 2) {
        if (nameEquals(b->textOf(m), m->size, name))
            return m + 1;
    }
    return nullptr;
}

Value Value::property(const QString &name) const
{
    if (isView() && hasProperties()) {
        // The decoded members are searched first, in the order in which properties() lists them. A
        // hit comes back as a view or a scalar, without building the block's Compound.
        if (const Node *n = decodedValueOf(name))
            return fromNode(m_block.get(), n);
        if (!m_compound)
            return Value();
    }
    // A view's added members, or an owned value's members.
    for (const Property &p : (isView() && m_compound) ? m_compound->properties : properties()) {
        if (p.name == name)
            return p.value;
    }
    return Value();
}

bool Value::hasProperty(const QString &name) const
{
    if (isView() && hasProperties()) {
        if (decodedValueOf(name))
            return true;
        if (!m_compound)
            return false;
    }
    // A view's added members, or an owned value's members.
    for (const Property &p : (isView() && m_compound) ? m_compound->properties : properties()) {
        if (p.name == name)
            return true;
    }
    return false;
}

Value Value::at(qsizetype i) const
{
    // An index outside the array gives a default Value and is no error. For an EcmaArray the index
    // is turned into a name, so at(3) looks up "3", and gaps between the indexes do not matter.
    if (m_type == Type::StrictArray) {
        if (isView()) {
            return (i >= 0 && i < qsizetype(m_node->size)) ? fromNode(m_block.get(), m_block.get()->membersOf(m_node) + i)
                                                           : Value();
        }
        const Values &e = elements();
        return (i >= 0 && i < e.size()) ? e.at(i) : Value();
    }
    if (m_type == Type::EcmaArray && i >= 0)
        return property(QString::number(i));
    return Value();
}

qsizetype Value::size() const
{
    if (isView()) {
        // For a text view, the node's size is its length in bytes, which must not pass for a
        // number of members.
        if (m_type != Type::StrictArray && !hasProperties())
            return 0;
        // The sum counts no name twice on account of insert(), because addBesideDecoded() refuses
        // names that are already among the decoded ones.
        return qsizetype(m_node->size) + (m_compound ? m_compound->properties.size() : 0);
    }
    if (m_type == Type::StrictArray)
        return elements().size();
    return properties().size();
}

// Makes the value owned and its Compound unshared, ready to be changed. The caller must have
// checked that the type has members.
Value::Compound &Value::detach()
{
    if (isView()) {
        // Changed from here on: the members as owned values, the view let go.
        Block *b = m_block.get();
        // Name and members have to be fetched while m_block still holds the block: letting it go
        // may free the nodes they are read from.
        if (m_type == Type::TypedObject)
            m_text = className();
        if (m_compound) {
            auto c = std::make_shared<Compound>();
            c->properties = properties();
            m_compound = std::move(c);
        } else {
            // This is the block's cached Compound, shared with other views. The use count below
            // sees that and makes a copy; if letting the block go has just freed it together with
            // its cache, the Compound is already ours alone.
            m_compound = b->compound(m_node);
        }
        m_block = BlockRef();
        m_number = 0;
    }
    if (!m_compound) {
        m_compound = std::make_shared<Compound>();
    } else if (m_compound.use_count() > 1) {
        m_compound = std::make_shared<Compound>(*m_compound);
    }
    // The storage is shared as const between copies; once it is ours alone
    // it may be changed.
    return const_cast<Compound &>(*m_compound);
}

// Adds or replaces a member of a view without converting the decoded ones. With a and b decoded,
// inserting c stores only c and size() becomes 3; inserting a returns false, and insert() then
// goes through detach(), as the nodes are never changed.
bool Value::addBesideDecoded(const QString &name, const Value &value)
{
    if (!isView() || decodedValueOf(name))
        return false;
    // The decoded members stay where they are; only the added ones are
    // copied on write.
    auto c = std::make_shared<Compound>();
    // A fresh Compound is used even when one exists: copies of this value may share the old one,
    // and its merged list would lack the new member.
    if (m_compound)
        c->properties = m_compound->properties;
    auto it = std::find_if(c->properties.begin(), c->properties.end(),
                           [&name](const Property &p) { return p.name == name; });
    if (it != c->properties.end())
        it->value = value;
    else
        c->properties.append(Property{name, value});
    m_compound = std::move(c);
    return true;
}

void Value::insert(const QString &name, const Value &value)
{
    // The type is checked first, since addBesideDecoded() reads the nodes as name and value pairs.
    // On a type without properties, the call does nothing.
    if (!hasProperties() || addBesideDecoded(name, value))
        return;
    Compound &c = detach();
    for (Property &p : c.properties) {
        // Where a name occurs twice, the first one is replaced, which is also the one property()
        // finds.
        if (p.name == name) {
            p.value = value;
            return;
        }
    }
    c.properties.append(Property{name, value});
}

void Value::insert(const QString &name, Value &&value)
{
    // addBesideDecoded() takes the value by const reference, so it is still intact for the move
    // below when the call returns false.
    if (!hasProperties() || addBesideDecoded(name, value))
        return;
    Compound &c = detach();
    for (Property &p : c.properties) {
        if (p.name == name) {
            p.value = std::move(value);
            return;
        }
    }
    c.properties.append(Property{name, std::move(value)});
}

void Value::append(const Value &value)
{
    if (m_type != Type::StrictArray)
        return;
    // Unlike added properties, elements have no place beside a view: the first append turns the
    // whole array into owned values.
    detach().elements.append(value);
}

void Value::append(Value &&value)
{
    if (m_type != Type::StrictArray)
        return;
    detach().elements.append(std::move(value));
}

QString Value::toText() const
{
    switch (m_type) {
    case Type::Null:
    case Type::Undefined:
    case Type::ObjectEnd:
        return QString();
    case Type::Number:
        return numberToText(m_number);
    case Type::Boolean:
        return m_bool ? QStringLiteral("true") : QStringLiteral("false");
    case Type::String:
    case Type::LongString:
    case Type::XmlDocument:
        return text();
    case Type::Date:
        // A Date reads as its plain milliseconds, not as a calendar date.
        return numberToText(m_number);
    case Type::StrictArray:
    case Type::EcmaArray: {
        QStringList parts;
        // Null and undefined elements leave an empty place: 1, null, "a" gives "1,,a". Nested
        // arrays are joined with the same comma, so their borders are lost.
        for (const Value &v : toList())
            parts.append((v.isNull() || v.isUndefined()) ? QString() : v.toText());
        // An array always has a text, if only the empty one.
        const QString joined = parts.join(QLatin1Char(','));
        return joined.isNull() ? QStringLiteral("") : joined;
    }
    case Type::Object:
    case Type::TypedObject:
    case Type::Reference:
        return QStringLiteral("[object Object]");
    }
    return QString();
}

double Value::toDouble() const
{
    switch (m_type) {
    case Type::Number:
    case Type::Date:
        return m_number;
    case Type::Boolean:
        return m_bool ? 1.0 : 0.0;
    case Type::Null:
        return 0.0;
    case Type::String:
    case Type::LongString:
    case Type::XmlDocument:
    case Type::StrictArray:
    case Type::EcmaArray:
        // Arrays go through their text: an empty one gives 0, one holding just 5 gives 5, and one
        // with 1 and 2 gives NaN, because "1,2" is no number.
        return textToNumber(toText());
    case Type::Undefined:
    case Type::Object:
    case Type::TypedObject:
    case Type::Reference:
    case Type::ObjectEnd:
        break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

qint32 Value::toInt32() const
{
    // The qualified name is needed: inside the class, toInt32 alone finds this member, which takes
    // no argument.
    return amf::toInt32(toDouble());
}

quint32 Value::toUint32() const
{
    return amf::toUint32(toDouble());
}

Values Value::toList() const
{
    if (m_type == Type::StrictArray) {
        // The elements are made from the nodes as views of the same block, which avoids building
        // owned values for the whole array as elements() would.
        if (isView()) {
            Block *b = m_block.get();
            const Node *m = b->membersOf(m_node);
            Values out;
            out.reserve(m_node->size);
            for (quint32 i = 0; i < m_node->size; ++i)
                out.append(fromNode(b, m + i));
            return out;
        }
        return elements();
    }
    if (m_type == Type::EcmaArray)
        return ecmaIndexPart(*this);
    return {};
}

QVariant Value::toVariant() const
{
    switch (m_type) {
    case Type::Number:
        return m_number;
    case Type::Boolean:
        return m_bool;
    case Type::String:
    case Type::LongString:
    case Type::XmlDocument:
        return text();
    case Type::Date:
        // Beyond the range of an ECMAScript date (±8.64e15 ms) there is no
        // valid date: the value reads as an invalid one.
        if (!std::isfinite(m_number) || std::fabs(m_number) > 8.64e15)
            return QDateTime();
        return QDateTime::fromMSecsSinceEpoch(qint64(m_number), Qt::UTC);
    case Type::StrictArray: {
        QVariantList list;
        for (const Value &v : elements())
            list.append(v.toVariant());
        return list;
    }
    case Type::Object:
    case Type::EcmaArray:
    case Type::TypedObject: {
        QVariantMap map;
        for (const Property &p : properties()) {
            // Of several members with the same name the first is kept, as in property(); a plain
            // insert would leave the last.
            if (!map.contains(p.name))
                map.insert(p.name, p.value.toVariant());
        }
        return map;
    }
    case Type::Null:
    case Type::Undefined:
    case Type::Reference:
    case Type::ObjectEnd:
        break;
    }
    // Null, undefined, references and end markers all become an invalid QVariant, which
    // fromVariant() reads back as null, so they cannot be told apart afterwards.
    return QVariant();
}

Value Value::fromVariant(const QVariant &variant)
{
    if (!variant.isValid() || variant.isNull())
        return Value::null();
    switch (variant.typeId()) {
    case QMetaType::Bool:
        return Value(variant.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        // Integers of every width become a double, so 64-bit ones beyond 2^53 may be rounded.
        return Value(variant.toDouble());
    case QMetaType::QString:
        return Value(variant.toString());
    case QMetaType::QDateTime:
        return Value::date(double(variant.toDateTime().toMSecsSinceEpoch()));
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        Values elements;
        for (const QVariant &v : variant.toList())
            elements.append(fromVariant(v));
        return Value(elements);
    }
    case QMetaType::QVariantMap: {
        Properties props;
        const QVariantMap map = variant.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            props.append(Property{it.key(), fromVariant(it.value())});
        return Value::object(props);
    }
    case QMetaType::QVariantHash: {
        Properties props;
        const QVariantHash hash = variant.toHash();
        // A QVariantHash has no defined order, so neither do the resulting properties; a
        // QVariantMap gives them sorted by name.
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            props.append(Property{it.key(), fromVariant(it.value())});
        return Value::object(props);
    }
    default:
        return Value(variant.toString());
    }
}

// Whether two compounds share their members' storage.
bool Value::sameMembers(const Value &a, const Value &b)
{
    // Only a shortcut for operator==: false does not mean that the values differ, just that their
    // members have to be compared one by one. For views, the added members in m_compound must be
    // the same too.
    if (a.isView() != b.isView())
        return false;
    if (a.isView())
        return a.m_block.get() == b.m_block.get() && a.m_node->first == b.m_node->first
            && a.m_node->size == b.m_node->size && a.m_compound == b.m_compound;
    return a.m_compound == b.m_compound;
}

bool operator==(const Value &a, const Value &b)
{
    // There is no conversion between types: a String and a LongString with the same text are
    // unequal, and so are an Object and an EcmaArray with the same members.
    if (a.m_type != b.m_type)
        return false;
    switch (a.m_type) {
    case Type::Number:
        // NaN counts as equal to NaN, unlike in plain C++, so a value always equals its own copy.
        // This also fits sameMembers(), which takes shared storage as equal without looking for
        // NaN in it.
        return a.m_number == b.m_number || (std::isnan(a.m_number) && std::isnan(b.m_number));
    case Type::Boolean:
        return a.m_bool == b.m_bool;
    case Type::String:
    case Type::LongString:
    case Type::XmlDocument:
        return (!a.isView() && !b.isView()) ? a.m_text == b.m_text : a.text() == b.text();
    case Type::Date:
        return a.m_timezone == b.m_timezone
            && (a.m_number == b.m_number || (std::isnan(a.m_number) && std::isnan(b.m_number)));
    case Type::Reference:
        return a.m_reference == b.m_reference;
    case Type::Object:
    case Type::EcmaArray:
        return Value::sameMembers(a, b) || a.properties() == b.properties();
    case Type::TypedObject:
        return a.className() == b.className() && (Value::sameMembers(a, b) || a.properties() == b.properties());
    case Type::StrictArray:
        return Value::sameMembers(a, b) || a.elements() == b.elements();
    case Type::Null:
    case Type::Undefined:
    case Type::ObjectEnd:
        return true;
    }
    return false;
}

// Unlike toText(), this shows the type as well: an EcmaArray holding 1 under "0" gives ecma{0:1},
// a StrictArray of 1 and "a" gives [1,"a"]. Quotes within texts are not escaped, so the result is
// not meant to be parsed.
QString debugText(const Value &value)
{
    switch (value.type()) {
    case Type::Number:
        return numberToText(value.number());
    case Type::Boolean:
        return value.boolean() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::String:
        return QLatin1Char('"') + value.text() + QLatin1Char('"');
    case Type::LongString:
        return QStringLiteral("long\"") + value.text() + QLatin1Char('"');
    case Type::XmlDocument:
        return QStringLiteral("xml\"") + value.text() + QLatin1Char('"');
    case Type::Null:
        return QStringLiteral("null");
    case Type::Undefined:
        return QStringLiteral("undefined");
    case Type::ObjectEnd:
        return QStringLiteral("<end>");
    case Type::Reference:
        return QStringLiteral("ref(%1)").arg(value.referenceIndex());
    case Type::Date:
        return QStringLiteral("date(%1,%2)").arg(numberToText(value.number())).arg(value.timezone());
    case Type::StrictArray: {
        QStringList parts;
        for (const Value &v : value.elements())
            parts.append(debugText(v));
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case Type::Object:
    case Type::EcmaArray:
    case Type::TypedObject: {
        QStringList parts;
        for (const Property &p : value.properties())
            parts.append(p.name + QLatin1Char(':') + debugText(p.value));
        QString prefix = value.type() == Type::EcmaArray ? QStringLiteral("ecma")
            : value.type() == Type::TypedObject ? value.className() : QString();
        return prefix + QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    }
    return QString();
}

QString numberToText(double number)
{
    if (std::isnan(number))
        return QStringLiteral("NaN");
    if (number == 0)
        return QStringLiteral("0");  // also -0
    if (std::isinf(number))
        return number > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");

    // Shortest digits that read back to the same double, then laid out the
    // way ECMAScript's Number-to-String does.
    char buf[64];
    const double magnitude = std::fabs(number);
    // Without a precision, to_chars writes the fewest digits that identify the double. That is at
    // most 17 digits, a point and an exponent such as e-308, so the buffer is large enough.
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    const std::string_view sci(buf, size_t(res.ptr - buf));
    const size_t ePos = sci.find('e');
    std::string digits;
    for (size_t i = 0; i < ePos; ++i) {
        if (sci[i] != '.')
            digits.push_back(sci[i]);
    }
    int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
    const int k = int(digits.size());
    // 1234.5 is written as 1.2345e+03: the digits are 12345, k is 5 and n is 4, so the second case
    // below puts the point after four digits.
    const int n = exponent + 1;  // position of the decimal point

    std::string out;
    if (number < 0)
        out.push_back('-');
    // Integers of up to 21 digits are written out in full: 1e20 has k 1 and n 21 and gets 20
    // zeros. 1e21 has n 22 and falls through to the exponent form, "1e+21".
    if (k <= n && n <= 21) {
        out += digits;
        out.append(size_t(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, size_t(n));
        out.push_back('.');
        out += digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(size_t(-n), '0');
        out += digits;
    } else {
        out.push_back(digits[0]);
        if (k > 1) {
            out.push_back('.');
            out += digits.substr(1);
        }
        out.push_back('e');
        out.push_back(n - 1 >= 0 ? '+' : '-');
        out += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// The whole text has to be a number, apart from white space around it; anything left over gives
// NaN, while an empty or blank text gives 0.
double textToNumber(const QString &text)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isEcmaWhiteSpace(text.at(begin)))
        ++begin;
    while (end > begin && isEcmaWhiteSpace(text.at(end - 1)))
        --end;
    if (begin == end)
        return 0.0;

    const QStringView s = QStringView(text).mid(begin, end - begin);
    // "0x1F" gives 1 * 16 + 15 = 31. A bare "0x" and a signed "-0x1F" do not enter here; the
    // decimal scan below stops at the x and returns NaN.
    if (s.size() > 2 && s.at(0) == QLatin1Char('0')
        && (s.at(1) == QLatin1Char('x') || s.at(1) == QLatin1Char('X'))) {
        double value = 0;
        for (qsizetype i = 2; i < s.size(); ++i) {
            const char16_t c = s.at(i).unicode();
            int d = -1;
            if (c >= u'0' && c <= u'9')
                d = int(c - u'0');
            else if (c >= u'a' && c <= u'f')
                d = int(c - u'a' + 10);
            else if (c >= u'A' && c <= u'F')
                d = int(c - u'A' + 10);
            if (d < 0)
                return nan;
            value = value * 16 + d;
        }
        return value;
    }

    // Decimal literal: [+-] (Infinity | digits [. digits] | . digits) [e [+-] digits]
    qsizetype i = 0;
    bool negative = false;
    if (s.at(0) == QLatin1Char('+') || s.at(0) == QLatin1Char('-')) {
        negative = s.at(0) == QLatin1Char('-');
        ++i;
    }
    if (s.mid(i) == QLatin1String("Infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    // The syntax is checked here while the characters are copied, because from_chars() alone would
    // also accept words such as "inf" and "nan". The sign stays out of the copy and is applied at
    // the end, so "-0" gives -0.
    std::string ascii;
    ascii.reserve(size_t(s.size()));
    auto isDigit = [&](qsizetype at) { return at < s.size() && s.at(at) >= u'0' && s.at(at) <= u'9'; };
    qsizetype intDigits = 0;
    while (isDigit(i)) {
        ascii.push_back(char(s.at(i).unicode()));
        ++i;
        ++intDigits;
    }
    qsizetype fracDigits = 0;
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        ascii.push_back('.');
        ++i;
        while (isDigit(i)) {
            ascii.push_back(char(s.at(i).unicode()));
            ++i;
            ++fracDigits;
        }
    }
    // "5." and ".5" are numbers, but a lone point or a lone sign is not.
    if (intDigits == 0 && fracDigits == 0)
        return nan;
    if (i < s.size() && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        ascii.push_back('e');
        ++i;
        if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
            ascii.push_back(char(s.at(i).unicode()));
            ++i;
        }
        if (!isDigit(i))
            return nan;
        while (isDigit(i)) {
            ascii.push_back(char(s.at(i).unicode()));
            ++i;
        }
    }
    if (i != s.size())
        return nan;

    double value = 0;
    const char *first = ascii.data();
    const char *last = ascii.data() + ascii.size();
    auto res = std::from_chars(first, last, value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: ECMAScript rounds to
        // infinity or zero.
        const bool tiny = ascii.find("e-") != std::string::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (res.ec != std::errc() || res.ptr != last) {
        return nan;
    }
    return negative ? -value : value;
}

qint32 toInt32(double number)
{
    // Values from 2^31 up wrap to negative ones: 2147483648 gives -2147483648, and 4294967295
    // gives -1.
    return qint32(toUint32(number));
}

quint32 toUint32(double number)
{
    if (!std::isfinite(number))
        return 0;
    double t = std::trunc(number);
    // The value is reduced modulo 2^32 before the cast, as converting a double outside the range
    // of quint32 is undefined. fmod() keeps the sign, hence the correction: -1 stays -1 and
    // becomes 4294967295, while 4294967297.5 is cut to 4294967297 and gives 1.
    t = std::fmod(t, 4294967296.0);
    if (t < 0)
        t += 4294967296.0;
    return quint32(t);
}

} // namespace zavri::amf

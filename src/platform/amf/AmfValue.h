#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace zavri::amf {

// The AMF0 type markers, with their wire values. Movie clip (0x04),
// "unsupported" (0x0D), record set (0x0E) and the AMF3 switch (0x11) have no
// value kind here: the decoder rejects them.
enum class Type : quint8 {
    Number = 0x00,
    Boolean = 0x01,
    String = 0x02,
    Object = 0x03,
    Null = 0x05,
    Undefined = 0x06,
    Reference = 0x07,   // only built for encoding; decoding resolves references
    EcmaArray = 0x08,
    ObjectEnd = 0x09,   // internal: the decoder returns it only as an error case
    StrictArray = 0x0A,
    Date = 0x0B,
    LongString = 0x0C,
    XmlDocument = 0x0F,
    TypedObject = 0x10,
};

class Value;

// One key/value pair of an object, ECMA array or typed object; the order of
// the pairs is kept as received or built.
struct Property;
using Properties = QList<Property>;
using Values = QList<Value>;

// An AMF0 value. Copying is cheap: texts and lists are implicitly shared and
// the members of compound values live in shared, immutable storage.
//
// A decoded string or compound is a view into its message: one block per
// decoded message holds the message's bytes and its whole value tree, and
// the values refer to it (so the caller's buffer may go away). Texts are
// converted from the message's UTF-8 each time they are asked for; property()
// compares ASCII names without converting them. Such a value keeps its whole
// message alive (see DecodedBlock.h). properties() and elements() of a
// decoded compound are built once, on first use, and kept with the block.
//
// The conversions a client method applies to the arguments a server sends
// when its parameters are typed (loose, ECMAScript-style coercions):
// - toText(): null and undefined give a null QString (a text parameter stays
//   null); numbers give the shortest ECMAScript form ("9", "1.5", "-0.25",
//   "1e+21", "NaN", "Infinity"); booleans "true"/"false"; strings, long strings
//   and XML their text; strict arrays (and the index part of ECMA arrays) the
//   texts of their elements joined by "," with null/undefined elements empty;
//   objects "[object Object]"; dates the number of milliseconds as text.
// - toDouble(): ECMAScript ToNumber: null 0, undefined NaN, booleans 1/0,
//   texts parsed as ECMAScript numeric literals (surrounding white space
//   ignored, empty text 0, "0x1F" hexadecimal, otherwise NaN), dates their
//   milliseconds, arrays through their text form, objects NaN.
// - toInt32()/toUint32(): ECMAScript ToInt32/ToUint32 of toDouble() (NaN and
//   infinities give 0, others wrap modulo 2^32).
// - toList(): the elements of a strict array, the index part (keys "0".."n-1")
//   of an ECMA array; anything else gives an empty list (check type() or
//   isNull() where a null list must be told apart).
class Value {
public:
    Value();  // undefined
    Value(double number);
    Value(int number);
    Value(unsigned int number);
    Value(long number);
    Value(unsigned long number);
    Value(qint64 number);
    Value(quint64 number);
    Value(bool boolean);
    Value(const QString &text);  // String, or LongString beyond 65535 UTF-8 bytes when encoded
    Value(const char *utf8);
    Value(const Values &elements);  // strict array

    static Value null();
    static Value undefined();
    static Value string(const QString &text);
    static Value longString(const QString &text);
    static Value xmlDocument(const QString &text);
    static Value object(const Properties &properties = {});
    static Value ecmaArray(const Properties &properties = {});
    static Value strictArray(const Values &elements = {});
    static Value typedObject(const QString &className, const Properties &properties = {});
    // The same, taking over the text or members without copying them.
    static Value string(QString &&text);
    static Value longString(QString &&text);
    static Value xmlDocument(QString &&text);
    static Value object(Properties &&properties);
    static Value ecmaArray(Properties &&properties);
    static Value strictArray(Values &&elements);
    static Value typedObject(QString &&className, Properties &&properties);
    static Value date(double msSinceEpoch, qint16 timezoneMinutes = 0);
    static Value reference(quint16 index);
    static Value objectEnd();

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isUndefined() const { return m_type == Type::Undefined; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isBoolean() const { return m_type == Type::Boolean; }
    bool isString() const;          // String, LongString or XmlDocument
    bool isList() const;            // StrictArray or EcmaArray
    bool hasProperties() const;     // Object, EcmaArray or TypedObject

    // Raw accessors; they return the zero value for other kinds.
    double number() const;          // Number; Date's milliseconds
    bool boolean() const;
    QString text() const;           // String, LongString, XmlDocument; null QString otherwise
    QString className() const;      // TypedObject
    qint16 timezone() const;        // Date
    quint16 referenceIndex() const; // Reference
    const Properties &properties() const;  // Object, EcmaArray, TypedObject
    const Values &elements() const;        // StrictArray

    // First property with that name, or undefined.
    Value property(const QString &name) const;
    bool hasProperty(const QString &name) const;
    // Element i of a strict array (or property "i" of an ECMA array), or undefined.
    Value at(qsizetype i) const;
    // Number of elements of a strict array or properties of the other compounds.
    qsizetype size() const;

    // Builders for compound values; they copy the shared storage on write.
    // insert() on an object, ECMA array or typed object replaces an existing
    // property of that name in place or appends a new one; append() adds an
    // element to a strict array. Both do nothing on other kinds. A new
    // property of a decoded value is kept beside its decoded members, which
    // are not copied for it (however many there are).
    void insert(const QString &name, const Value &value);
    void insert(const QString &name, Value &&value);
    void append(const Value &value);
    void append(Value &&value);

    QString toText() const;
    double toDouble() const;
    qint32 toInt32() const;
    quint32 toUint32() const;
    Values toList() const;

    // Numbers -> double, booleans -> bool, texts -> QString, null/undefined ->
    // an invalid QVariant, objects/ECMA arrays/typed objects -> QVariantMap
    // (order lost, first of duplicate keys wins), strict arrays -> QVariantList,
    // dates -> QDateTime (UTC). fromVariant() maps QVariantMap and QVariantHash
    // to objects, QVariantList/QStringList to strict arrays, integer and
    // floating types to numbers, QDateTime to dates and other types through
    // their text form; an invalid QVariant gives null.
    QVariant toVariant() const;
    static Value fromVariant(const QVariant &variant);

    // Deep, type-exact comparison (numbers compare by value; NaN equals NaN
    // so that decoded messages compare with the originals).
    friend bool operator==(const Value &a, const Value &b);
    friend bool operator!=(const Value &a, const Value &b) { return !(a == b); }

    // Internal to the codec (see DecodedBlock.h): the block of a decoded
    // message, and one value of its tree.
    struct Block;
    struct Node;

private:
    friend class Decoder;
    struct Compound;
    explicit Value(Type type);
    Compound &detach();
    bool isView() const { return m_block != nullptr; }
    // A view of node in block (taking a reference), or for scalars an owned
    // value.
    static Value fromNode(Block *block, const Node *node);
    // The same with texts converted and members built (kept with the block,
    // so they must not refer back to it).
    static Value ownedFromNode(Block *block, const Node *node);
    static bool sameMembers(const Value &a, const Value &b);
    // A view's decoded member of that name (its value node), or null.
    const Node *decodedValueOf(const QString &name) const;
    // insert() of a name a view's decoded members lack: kept beside them.
    // False (nothing done) for anything else.
    bool addBesideDecoded(const QString &name, const Value &value);

    // Holds a counted reference to a decoded message's block.
    class BlockRef {
    public:
        BlockRef() = default;
        explicit BlockRef(Block *block);  // takes a new reference
        BlockRef(const BlockRef &other);
        BlockRef(BlockRef &&other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
        BlockRef &operator=(const BlockRef &other);
        BlockRef &operator=(BlockRef &&other) noexcept;
        ~BlockRef();
        Block *get() const { return m_block; }
        bool operator==(std::nullptr_t) const { return m_block == nullptr; }

    private:
        Block *m_block = nullptr;
    };

    Type m_type = Type::Undefined;
    bool m_bool = false;
    qint16 m_timezone = 0;
    quint16 m_reference = 0;
    union {
        double m_number = 0;
        const Node *m_node;  // a view's node in m_block
    };
    QString m_text;
    std::shared_ptr<const Compound> m_compound;
    BlockRef m_block;
};

struct Property {
    QString name;
    Value value;
    friend bool operator==(const Property &a, const Property &b)
    {
        return a.name == b.name && a.value == b.value;
    }
};

// Debug text of a value, for test failure messages only (never for logging
// call arguments).
QString debugText(const Value &value);

// ECMAScript Number-to-text form ("9", "1.5", "1e+21", "NaN").
QString numberToText(double number);
// ECMAScript text-to-number (ToNumber applied to a string).
double textToNumber(const QString &text);
qint32 toInt32(double number);
quint32 toUint32(double number);

} // namespace zavri::amf

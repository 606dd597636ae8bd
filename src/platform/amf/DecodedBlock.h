#pragma once

// The storage of decoded values, shared by the decoder and the value class;
// not for use outside src/platform/amf.

#include "platform/amf/AmfValue.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace zavri::amf {

// One value of a decoded message's tree, in 16 bytes. A string holds where
// its UTF-8 lies in the block's bytes; a compound where its members lie in
// the block's node array: an object's and an ECMA array's members are
// name/value pairs of nodes (the names are string nodes), a typed object's
// start with its class name, a strict array's are its elements. Scalars hold
// their value. A Reference node stands for a value decoded into an earlier
// block (Decoder::next() builds one block per value): first indexes the
// block's externals.
struct Value::Node {
    Type type = Type::Undefined;
    bool boolean = false;
    qint16 timezone = 0;
    quint32 first = 0;  // string: offset of its bytes; compound: index of its first member
    union {
        double number = 0;
        quint32 size;  // string: bytes; compound: properties or elements
    };
};
static_assert(sizeof(Value::Node) == 16);

// One allocation per decoded message (or per value Decoder::next() hands
// out): this header, then the nodes, then a copy of the message's bytes.
// The values of the message refer to it and free it together when the last
// one goes. The trade-off: a value kept long keeps its whole message's bytes
// and tree alive, even when it is only one short text of it. That is bounded
// by the message size (the chunk stream caps messages at 4 MiB by default)
// plus 16 bytes per value of it; whoever keeps a value for long and cares
// keeps its text() or toText() instead.
struct Value::Block {
    std::atomic<int> refs{1};
    quint32 nodeCount = 0;
    qsizetype byteCount = 0;
    // Values of earlier blocks that Reference nodes stand for.
    std::vector<Value> externals;
    // properties()/elements() of compounds, built on first use and kept
    // (keyed by where their members lie); their values own their texts,
    // so that nothing kept here refers back to the block.
    std::mutex compoundsMutex;
    std::unordered_map<quint64, std::shared_ptr<const Compound>> compounds;

    const Node *nodes() const { return reinterpret_cast<const Node *>(this + 1); }
    const char *bytes() const { return reinterpret_cast<const char *>(nodes() + nodeCount); }
    const char *textOf(const Node *n) const { return bytes() + n->first; }
    const Node *membersOf(const Node *n) const { return nodes() + n->first; }

    // A block of refs 1 with copies of the nodes and bytes.
    static Block *create(const Node *nodes, qsizetype nodeCount, const char *bytes, qsizetype byteCount,
                         std::vector<Value> &&externals);
    void acquire() { refs.fetch_add(1, std::memory_order_relaxed); }
    void release();
    std::shared_ptr<const Compound> compound(const Node *n);
};

} // namespace zavri::amf

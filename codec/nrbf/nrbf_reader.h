#pragma once

// A bounded reader of whole [MS-NRBF] streams into a flat table of objects. Nothing it is given
// can make it crash or loop, and what it allocates is bounded by the input's size and the
// limits below: every length, count and id is checked against the bytes that remain, and a
// broken stream gives an Error that says what was wrong and at which byte.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "codec/nrbf/nrbf_format.h"

namespace codec::nrbf {

// Bounds the reader keeps to on top of the input's size.
struct Limits {
    // Records nested inside records (objects written inline as members or elements).
    int max_depth = 64;
    // Member values and array elements over the whole stream. Null runs cost one byte for
    // many elements, so the input size alone does not bound them.
    std::size_t max_values = std::size_t{1} << 20;
    // Bytes of strings and numbers the record classes may take once read. Many references to
    // one large array or string would otherwise expand a small file into a huge value.
    std::size_t max_expanded_bytes = std::size_t{64} << 20;
};

// Member names and types of a class, shared by every object that reuses it (ClassWithId).
struct ClassLayout {
    // The class record's own object id (what ClassWithId refers to).
    std::int32_t id = 0;
    // Full type name, namespace included.
    std::string name;
    // Library of the class; 0 for a system class (core library).
    std::int32_t library_id = 0;
    std::vector<std::string> member_names;
    // Empty when the record carried no types (ClassWithMembers, SystemClassWithMembers).
    std::vector<MemberType> member_types;
};

// One class instance: its layout and one value per member, in layout order.
struct ClassObject {
    std::shared_ptr<const ClassLayout> layout;
    std::vector<Value> members;

    // The value of the named member, or null when the class has no such member.
    const Value* Member(std::string_view name) const;
};

// One array: its shape, element type and elements (row-major for several dimensions).
struct ArrayObject {
    // ArraySinglePrimitive, ArraySingleObject, ArraySingleString or BinaryArray.
    RecordType record = RecordType::BinaryArray;
    BinaryArrayType shape = BinaryArrayType::Single;
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> lower_bounds;
    MemberType element;
    std::vector<Value> elements;

    // One dimension, starting at 0.
    bool IsPlainVector() const;
};

// A string object (BinaryObjectString); the text is the bytes as stored (UTF-8).
struct StringObject {
    std::string text;
};

using Object = std::variant<ClassObject, ArrayObject, StringObject>;

// A whole stream: the header's ids, the libraries and every object by id.
struct Document {
    std::int32_t root_id = 0;
    std::int32_t header_id = 0;
    std::map<std::int32_t, std::string> libraries;
    std::unordered_map<std::int32_t, Object> objects;
    // Texts of Decimal primitives; a Decimal Value holds its index here.
    std::vector<std::string> decimals;

    // The object with that id, or null.
    const Object* Find(std::int32_t id) const;
    // The root object (the reader guarantees it exists).
    const Object& Root() const { return *Find(root_id); }
    // Library name of a class ("" for a system class or an unknown id).
    std::string LibraryOf(const ClassLayout& layout) const;
};

// Reads one stream from its header to its MessageEnd record; bytes after the end record are
// left alone, as the platform's own reader does.
Result<Document> ReadDocument(std::span<const std::uint8_t> bytes, const Limits& limits = {});

}  // namespace codec::nrbf

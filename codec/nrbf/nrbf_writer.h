#pragma once

// Emits [MS-NRBF] records one at a time into a byte buffer. The caller decides the object ids
// and the record order; the writer only encodes. Values that follow a class record (members)
// or an array record (elements) are written with the value functions in the order the format
// expects them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/nrbf/nrbf_format.h"

namespace codec::nrbf {

class Writer {
public:
    // SerializedStreamHeader, format version 1.0.
    void Header(std::int32_t root_id, std::int32_t header_id = -1);
    void Library(std::int32_t id, std::string_view name);
    // ClassWithMembersAndTypes, or SystemClassWithMembersAndTypes when library_id is 0.
    void ClassWithMembersAndTypes(std::int32_t id, std::string_view name,
                                  std::span<const std::string_view> member_names,
                                  std::span<const MemberType> member_types, std::int32_t library_id);
    // ClassWithMembers, or SystemClassWithMembers when library_id is 0 (values then each need a record).
    void ClassWithMembers(std::int32_t id, std::string_view name, std::span<const std::string_view> member_names,
                          std::int32_t library_id);
    // Another object with the layout of class record `layout_id`.
    void ClassWithId(std::int32_t id, std::int32_t layout_id);
    void ObjectString(std::int32_t id, std::string_view text);
    void Reference(std::int32_t id);
    // `count` null slots the way the platform writes them: ObjectNull for one,
    // ObjectNullMultiple256 up to 255, ObjectNullMultiple beyond.
    void Nulls(std::int32_t count);
    void ObjectNull() { Nulls(1); }
    void ArraySinglePrimitive(std::int32_t id, std::int32_t length, PrimitiveType type);
    void ArraySingleString(std::int32_t id, std::int32_t length);
    void ArraySingleObject(std::int32_t id, std::int32_t length);
    // A one-dimensional, zero-based BinaryArray.
    void BinaryArraySingle(std::int32_t id, std::int32_t length, const MemberType& element);
    void MessageEnd();

    // Values without a record of their own (members typed Primitive, primitive array items).
    void Int32(std::int32_t v);
    void Single(float v);
    // The low `size` bytes (at most 8) of `bits`, little-endian.
    void Raw(std::uint64_t bits, int size);
    // A primitive with its own record (MemberPrimitiveTyped), for untyped or Object members.
    void PrimitiveTyped(PrimitiveType type, std::uint64_t bits);
    // A LengthPrefixedString.
    void String(std::string_view text);

    const std::vector<std::uint8_t>& Bytes() const { return out_; }
    std::vector<std::uint8_t> Take() { return std::move(out_); }

private:
    void Type(RecordType t) { out_.push_back(static_cast<std::uint8_t>(t)); }
    void MemberTypeInfo(std::span<const MemberType> types);
    void AdditionalInfo(const MemberType& type);

    std::vector<std::uint8_t> out_;
};

}  // namespace codec::nrbf

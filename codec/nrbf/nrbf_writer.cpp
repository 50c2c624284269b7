#include "codec/nrbf/nrbf_writer.h"

#include <bit>

namespace codec::nrbf {

void Writer::Header(std::int32_t root_id, std::int32_t header_id) {
    Type(RecordType::SerializedStreamHeader);
    Int32(root_id);
    Int32(header_id);
    Int32(1);
    Int32(0);
}

void Writer::Library(std::int32_t id, std::string_view name) {
    Type(RecordType::BinaryLibrary);
    Int32(id);
    String(name);
}

void Writer::ClassWithMembersAndTypes(std::int32_t id, std::string_view name,
                                      std::span<const std::string_view> member_names,
                                      std::span<const MemberType> member_types, std::int32_t library_id) {
    Type(library_id == 0 ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
    Int32(id);
    String(name);
    Int32(static_cast<std::int32_t>(member_names.size()));
    for (std::string_view m : member_names) String(m);
    MemberTypeInfo(member_types);
    if (library_id != 0) Int32(library_id);
}

void Writer::ClassWithMembers(std::int32_t id, std::string_view name, std::span<const std::string_view> member_names,
                              std::int32_t library_id) {
    Type(library_id == 0 ? RecordType::SystemClassWithMembers : RecordType::ClassWithMembers);
    Int32(id);
    String(name);
    Int32(static_cast<std::int32_t>(member_names.size()));
    for (std::string_view m : member_names) String(m);
    if (library_id != 0) Int32(library_id);
}

void Writer::ClassWithId(std::int32_t id, std::int32_t layout_id) {
    Type(RecordType::ClassWithId);
    Int32(id);
    Int32(layout_id);
}

void Writer::ObjectString(std::int32_t id, std::string_view text) {
    Type(RecordType::BinaryObjectString);
    Int32(id);
    String(text);
}

void Writer::Reference(std::int32_t id) {
    Type(RecordType::MemberReference);
    Int32(id);
}

void Writer::Nulls(std::int32_t count) {
    if (count <= 0) return;
    if (count == 1) {
        Type(RecordType::ObjectNull);
    } else if (count < 256) {
        Type(RecordType::ObjectNullMultiple256);
        out_.push_back(static_cast<std::uint8_t>(count));
    } else {
        Type(RecordType::ObjectNullMultiple);
        Int32(count);
    }
}

void Writer::ArraySinglePrimitive(std::int32_t id, std::int32_t length, PrimitiveType type) {
    Type(RecordType::ArraySinglePrimitive);
    Int32(id);
    Int32(length);
    out_.push_back(static_cast<std::uint8_t>(type));
}

void Writer::ArraySingleString(std::int32_t id, std::int32_t length) {
    Type(RecordType::ArraySingleString);
    Int32(id);
    Int32(length);
}

void Writer::ArraySingleObject(std::int32_t id, std::int32_t length) {
    Type(RecordType::ArraySingleObject);
    Int32(id);
    Int32(length);
}

void Writer::BinaryArraySingle(std::int32_t id, std::int32_t length, const MemberType& element) {
    Type(RecordType::BinaryArray);
    Int32(id);
    out_.push_back(static_cast<std::uint8_t>(BinaryArrayType::Single));
    Int32(1);
    Int32(length);
    out_.push_back(static_cast<std::uint8_t>(element.binary));
    AdditionalInfo(element);
}

void Writer::MessageEnd() { Type(RecordType::MessageEnd); }

void Writer::Int32(std::int32_t v) { Raw(static_cast<std::uint32_t>(v), 4); }

void Writer::Single(float v) { Raw(std::bit_cast<std::uint32_t>(v), 4); }

void Writer::Raw(std::uint64_t bits, int size) {
    for (int i = 0; i < size; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void Writer::PrimitiveTyped(PrimitiveType type, std::uint64_t bits) {
    Type(RecordType::MemberPrimitiveTyped);
    out_.push_back(static_cast<std::uint8_t>(type));
    Raw(bits, FixedSize(type));
}

void Writer::String(std::string_view text) {
    // Byte length in 7-bit groups, low group first, high bit set while more follow.
    auto length = static_cast<std::uint32_t>(text.size());
    while (length >= 0x80) {
        out_.push_back(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    out_.push_back(static_cast<std::uint8_t>(length));
    out_.insert(out_.end(), text.begin(), text.end());
}

void Writer::MemberTypeInfo(std::span<const MemberType> types) {
    for (const MemberType& t : types) out_.push_back(static_cast<std::uint8_t>(t.binary));
    for (const MemberType& t : types) AdditionalInfo(t);
}

void Writer::AdditionalInfo(const MemberType& type) {
    switch (type.binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: out_.push_back(static_cast<std::uint8_t>(type.primitive)); break;
        case BinaryType::SystemClass: String(type.class_name); break;
        case BinaryType::Class:
            String(type.class_name);
            Int32(type.library_id);
            break;
        default: break;
    }
}

}  // namespace codec::nrbf

#pragma once

// Building blocks of the .NET binary object format ([MS-NRBF]): the record, type and array
// enumerations, member type descriptions, the values a member or array slot holds, and the
// result type every reader function returns.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace codec::nrbf {

// First byte of every record.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// How a member or array element is typed in a class or array record.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// Primitive value types. 4 is unused by the format; Null and String never carry a value of
// their own in the records we read.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// Shape of a BinaryArray record.
enum class BinaryArrayType : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// The declared type of one member or of an array's elements.
struct MemberType {
    BinaryType binary = BinaryType::Object;
    // For Primitive and PrimitiveArray.
    PrimitiveType primitive = PrimitiveType::Null;
    // For SystemClass and Class: the class name.
    std::string class_name;
    // For Class: the library the class lives in.
    std::int32_t library_id = 0;

    static MemberType Of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, 0}; }
    static MemberType ArrayOf(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, 0}; }
    static MemberType Plain(BinaryType b) { return {b, PrimitiveType::Null, {}, 0}; }
    static MemberType UserClass(std::string name, std::int32_t library) {
        return {BinaryType::Class, PrimitiveType::Null, std::move(name), library};
    }
};

// What a member or an array slot holds once read: nothing, a primitive, or the id of an object
// (class instance, string or array) in the document's object table. Objects written inline are
// entered in that table too, so every object is reached the same way.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Reference };

    Kind kind = Kind::Null;
    // For Primitive.
    PrimitiveType type = PrimitiveType::Null;
    // For Primitive: the value's little-endian bits; a Char's code point; a Decimal's index in
    // the document's decimal texts.
    std::uint64_t bits = 0;
    // For Reference.
    std::int32_t reference = 0;

    static Value Null() { return {}; }
    static Value Ref(std::int32_t id) { return {Kind::Reference, PrimitiveType::Null, 0, id}; }
    static Value Prim(PrimitiveType t, std::uint64_t b) { return {Kind::Primitive, t, b, 0}; }

    bool IsNull() const { return kind == Kind::Null; }
    bool IsPrimitive(PrimitiveType t) const { return kind == Kind::Primitive && type == t; }
    std::int32_t AsInt32() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)); }
    float AsSingle() const;
};

// Why a file could not be read. `reason` is a full sentence for the developer log.
struct Error {
    std::string reason;
};

// A value or the reason there is none.
template <typename T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

// Size in bytes of a fixed-size primitive; 0 for Char and Decimal (variable) and for types that
// have no value encoding.
int FixedSize(PrimitiveType type);

// True for the primitive types that can carry a value.
bool IsValuePrimitive(std::uint8_t type);

// Name for error texts.
const char* RecordTypeName(std::uint8_t type);

}  // namespace codec::nrbf

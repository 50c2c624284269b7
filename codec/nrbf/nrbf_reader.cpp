#include "codec/nrbf/nrbf_reader.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace codec::nrbf {

const Value* ClassObject::Member(std::string_view name) const {
    if (!layout) return nullptr;
    for (std::size_t i = 0; i < layout->member_names.size() && i < members.size(); ++i) {
        if (layout->member_names[i] == name) return &members[i];
    }
    return nullptr;
}

bool ArrayObject::IsPlainVector() const {
    if (lengths.size() != 1) return false;
    if (shape != BinaryArrayType::Single && shape != BinaryArrayType::SingleOffset) return false;
    return lower_bounds.empty() || lower_bounds[0] == 0;
}

const Object* Document::Find(std::int32_t id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
}

std::string Document::LibraryOf(const ClassLayout& layout) const {
    auto it = libraries.find(layout.library_id);
    return it == libraries.end() ? std::string() : it->second;
}

namespace {

struct ParseError {
    std::string reason;
};

bool IsClassRecord(std::uint8_t t) {
    return t >= static_cast<std::uint8_t>(RecordType::ClassWithId) &&
           t <= static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes);
}

bool IsArrayRecord(std::uint8_t t) {
    return t == static_cast<std::uint8_t>(RecordType::BinaryArray) ||
           (t >= static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive) &&
            t <= static_cast<std::uint8_t>(RecordType::ArraySingleString));
}

std::string Describe(std::uint8_t t) {
    return std::string(RecordTypeName(t)) + " (" + std::to_string(t) + ")";
}

// One pass over the bytes. Records are read in stream order; references are only collected
// and checked once the end record is reached, since the format lets them point forward.
class Parser {
public:
    Parser(std::span<const std::uint8_t> bytes, const Limits& limits) : bytes_(bytes), limits_(limits) {}

    Document Run() {
        Header();
        for (;;) {
            record_start_ = pos_;
            const std::uint8_t type = U8("a record type");
            if (type == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
            if (type == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
                Library();
            } else if (IsClassRecord(type)) {
                ClassRecord(type, 1);
            } else if (IsArrayRecord(type)) {
                ArrayRecord(type, 1);
            } else if (type == static_cast<std::uint8_t>(RecordType::BinaryObjectString)) {
                StringRecord();
            } else {
                FailRecord(type, "cannot stand at the top level of a stream");
            }
        }
        CheckLinks();
        return std::move(doc_);
    }

private:
    // --- bytes ---

    [[noreturn]] void Fail(const std::string& what, std::size_t at) const {
        throw ParseError{what + " (at byte " + std::to_string(at) + ")"};
    }
    [[noreturn]] void Fail(const std::string& what) const { Fail(what, pos_); }

    [[noreturn]] void FailRecord(std::uint8_t type, const std::string& what) const {
        if (type == static_cast<std::uint8_t>(RecordType::MethodCall) ||
            type == static_cast<std::uint8_t>(RecordType::MethodReturn) || IsKnown(type)) {
            Fail("record " + Describe(type) + " " + what, record_start_);
        }
        Fail("unknown record type " + std::to_string(type), record_start_);
    }

    static bool IsKnown(std::uint8_t t) {
        return t <= static_cast<std::uint8_t>(RecordType::ArraySingleString) ||
               t == static_cast<std::uint8_t>(RecordType::MethodCall) ||
               t == static_cast<std::uint8_t>(RecordType::MethodReturn);
    }

    std::size_t Remaining() const { return bytes_.size() - pos_; }

    void Need(std::size_t n, const char* what) const {
        if (n > Remaining()) {
            Fail(std::string("file ends inside ") + what + ": " + std::to_string(n) + " bytes needed, " +
                 std::to_string(Remaining()) + " bytes left");
        }
    }

    std::uint64_t Raw(std::size_t n, const char* what) {
        Need(n, what);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }

    std::uint8_t U8(const char* what) { return static_cast<std::uint8_t>(Raw(1, what)); }
    std::int32_t I32(const char* what) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Raw(4, what)));
    }

    // A count that sizes something read next: never negative, and never more items than bytes
    // left when each item takes at least `min_bytes`.
    std::int32_t Count(const char* what, std::size_t min_bytes) {
        const std::size_t at = pos_;
        const std::int32_t n = I32(what);
        if (n < 0) Fail(std::string(what) + " is negative (" + std::to_string(n) + ")", at);
        if (min_bytes > 0 && static_cast<std::uint64_t>(n) * min_bytes > Remaining()) {
            Fail(std::string(what) + " " + std::to_string(n) + " needs more than the " +
                     std::to_string(Remaining()) + " bytes left",
                 at);
        }
        return n;
    }

    // LengthPrefixedString: the byte length in 7-bit groups, low group first, at most 5 bytes.
    std::string String(const char* what) {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            const std::uint8_t b = U8(what);
            if (i == 4 && b > 0x07) Fail(std::string("length of ") + what + " does not fit in 31 bits", at);
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        Need(length, what);
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return s;
    }

    PrimitiveType PrimitiveTypeByte(const char* what) {
        const std::size_t at = pos_;
        const std::uint8_t t = U8(what);
        if (!IsValuePrimitive(t)) Fail(std::string(what) + " " + std::to_string(t) + " is no value type", at);
        return static_cast<PrimitiveType>(t);
    }

    // A primitive value without a record of its own (members typed Primitive, primitive arrays).
    Value PrimitiveValue(PrimitiveType type) {
        if (type == PrimitiveType::Char) return Value::Prim(type, Utf8Char());
        if (type == PrimitiveType::Decimal) {
            doc_.decimals.push_back(String("a Decimal value"));
            return Value::Prim(type, doc_.decimals.size() - 1);
        }
        return Value::Prim(type, Raw(static_cast<std::size_t>(FixedSize(type)), "a primitive value"));
    }

    // Char values are one UTF-8 sequence of 1 to 4 bytes.
    std::uint64_t Utf8Char() {
        const std::size_t at = pos_;
        const std::uint8_t lead = U8("a Char value");
        int extra = 0;
        std::uint32_t cp = lead;
        if (lead < 0x80) {
            return cp;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            Fail("a Char value is not UTF-8", at);
        }
        for (int i = 0; i < extra; ++i) {
            const std::uint8_t b = U8("a Char value");
            if ((b & 0xC0) != 0x80) Fail("a Char value is not UTF-8", at);
            cp = (cp << 6) | (b & 0x3F);
        }
        return cp;
    }

    // --- bookkeeping ---

    void Charge(std::size_t n) {
        values_ += n;
        if (values_ > limits_.max_values) {
            Fail("more than " + std::to_string(limits_.max_values) + " member values and array elements");
        }
    }

    void Register(std::int32_t id, Object object, std::size_t at) {
        if (id == 0) Fail("object id 0 is not allowed", at);
        if (!doc_.objects.emplace(id, std::move(object)).second) {
            Fail("object id " + std::to_string(id) + " is defined twice", at);
        }
    }

    void Depth(int depth) const {
        if (depth > limits_.max_depth) {
            Fail("records nest deeper than " + std::to_string(limits_.max_depth) + " levels", record_start_);
        }
    }

    // --- records ---

    void Header() {
        const std::uint8_t type = U8("the stream header");
        if (type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            Fail("the file does not start with a stream header (first byte " + std::to_string(type) + ")", 0);
        }
        doc_.root_id = I32("the stream header");
        doc_.header_id = I32("the stream header");
        const std::int32_t major = I32("the stream header");
        const std::int32_t minor = I32("the stream header");
        if (major != 1 || minor != 0) {
            Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), 9);
        }
    }

    void Library() {
        const std::size_t at = record_start_;
        const std::int32_t id = I32("a BinaryLibrary record");
        std::string name = String("a library name");
        if (!doc_.libraries.emplace(id, std::move(name)).second) {
            Fail("library id " + std::to_string(id) + " is defined twice", at);
        }
    }

    std::int32_t StringRecord() {
        const std::size_t at = record_start_;
        const std::int32_t id = I32("a BinaryObjectString record");
        Register(id, StringObject{String("a string value")}, at);
        return id;
    }

    MemberType AdditionalInfo(BinaryType binary) {
        MemberType t = MemberType::Plain(binary);
        switch (binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: t.primitive = PrimitiveTypeByte("a member's primitive type"); break;
            case BinaryType::SystemClass: t.class_name = String("a member's class name"); break;
            case BinaryType::Class:
                t.class_name = String("a member's class name");
                t.library_id = I32("a member's library id");
                library_uses_.emplace_back(t.library_id, pos_ - 4);
                break;
            default: break;
        }
        return t;
    }

    BinaryType BinaryTypeByte(const char* what) {
        const std::size_t at = pos_;
        const std::uint8_t b = U8(what);
        if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            Fail(std::string(what) + " " + std::to_string(b) + " is no binary type", at);
        }
        return static_cast<BinaryType>(b);
    }

    std::int32_t ClassRecord(std::uint8_t type, int depth) {
        Depth(depth);
        const std::size_t at = record_start_;
        const auto rt = static_cast<RecordType>(type);
        std::shared_ptr<const ClassLayout> layout;
        std::int32_t id = 0;
        if (rt == RecordType::ClassWithId) {
            id = I32("a ClassWithId record");
            const std::int32_t metadata = I32("a ClassWithId record");
            auto it = layouts_.find(metadata);
            if (it == layouts_.end()) {
                Fail("ClassWithId refers to class layout " + std::to_string(metadata) +
                         ", which no earlier class record defines",
                     at);
            }
            layout = it->second;
        } else {
            auto fresh = std::make_shared<ClassLayout>();
            id = I32("a class record");
            fresh->id = id;
            fresh->name = String("a class name");
            // Every member name takes at least its one length byte.
            const std::int32_t count = Count("the member count", 1);
            fresh->member_names.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) fresh->member_names.push_back(String("a member name"));
            const bool typed = rt == RecordType::SystemClassWithMembersAndTypes ||
                               rt == RecordType::ClassWithMembersAndTypes;
            if (typed) {
                Need(static_cast<std::size_t>(count), "the member types");
                std::vector<BinaryType> binaries;
                binaries.reserve(static_cast<std::size_t>(count));
                for (std::int32_t i = 0; i < count; ++i) binaries.push_back(BinaryTypeByte("a member type"));
                fresh->member_types.reserve(binaries.size());
                for (BinaryType b : binaries) fresh->member_types.push_back(AdditionalInfo(b));
            }
            if (rt == RecordType::ClassWithMembers || rt == RecordType::ClassWithMembersAndTypes) {
                fresh->library_id = I32("a class record's library id");
                library_uses_.emplace_back(fresh->library_id, pos_ - 4);
            }
            // ClassWithId may reuse this layout later; a repeated id fails in Register below.
            layouts_.emplace(id, fresh);
            layout = std::move(fresh);
        }

        ClassObject object;
        object.layout = layout;
        const std::size_t count = layout->member_names.size();
        // Every member value takes at least one byte.
        Need(count, "the member values");
        Charge(count);
        object.members.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (!layout->member_types.empty() && layout->member_types[i].binary == BinaryType::Primitive) {
                object.members.push_back(PrimitiveValue(layout->member_types[i].primitive));
            } else {
                object.members.push_back(ValueRecord(depth, false, nullptr));
            }
        }
        Register(id, std::move(object), at);
        return id;
    }

    std::int32_t ArrayRecord(std::uint8_t type, int depth) {
        Depth(depth);
        const std::size_t at = record_start_;
        ArrayObject array;
        array.record = static_cast<RecordType>(type);
        std::int32_t id = I32("an array record");
        std::uint64_t total = 0;
        switch (array.record) {
            case RecordType::ArraySinglePrimitive: {
                const std::int32_t length = Count("the array length", 0);
                array.element = MemberType::Of(PrimitiveTypeByte("the array's primitive type"));
                array.lengths = {length};
                total = static_cast<std::uint64_t>(length);
                break;
            }
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: {
                const std::int32_t length = Count("the array length", 0);
                array.element = MemberType::Plain(array.record == RecordType::ArraySingleString ? BinaryType::String
                                                                                                : BinaryType::Object);
                array.lengths = {length};
                total = static_cast<std::uint64_t>(length);
                break;
            }
            default: {
                const std::size_t shape_at = pos_;
                const std::uint8_t shape = U8("a BinaryArray record");
                if (shape > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset)) {
                    Fail("BinaryArray shape " + std::to_string(shape) + " is unknown", shape_at);
                }
                array.shape = static_cast<BinaryArrayType>(shape);
                const std::size_t rank_at = pos_;
                const std::int32_t rank = I32("a BinaryArray record");
                const bool rectangular = array.shape == BinaryArrayType::Rectangular ||
                                         array.shape == BinaryArrayType::RectangularOffset;
                if (rank < 1 || rank > 32 || (!rectangular && rank != 1)) {
                    Fail("BinaryArray rank " + std::to_string(rank) + " does not fit its shape", rank_at);
                }
                total = 1;
                for (std::int32_t i = 0; i < rank; ++i) {
                    const std::int32_t n = Count("an array length", 0);
                    array.lengths.push_back(n);
                    // Saturate: anything above the value limit fails below anyway.
                    constexpr std::uint64_t kCap = std::uint64_t{1} << 40;
                    const auto length = static_cast<std::uint64_t>(n);
                    total = length != 0 && total > kCap / length ? kCap : total * length;
                }
                if (array.shape == BinaryArrayType::SingleOffset || array.shape == BinaryArrayType::JaggedOffset ||
                    array.shape == BinaryArrayType::RectangularOffset) {
                    for (std::int32_t i = 0; i < rank; ++i) array.lower_bounds.push_back(I32("an array lower bound"));
                }
                array.element = AdditionalInfo(BinaryTypeByte("the array's element type"));
                break;
            }
        }

        const bool primitive = array.element.binary == BinaryType::Primitive;
        if (primitive) {
            // Raw values follow, each at least one byte long.
            const auto size = static_cast<std::uint64_t>(std::max(1, FixedSize(array.element.primitive)));
            if (total * size > Remaining()) {
                Fail("array of " + std::to_string(total) + " elements needs more than the " +
                         std::to_string(Remaining()) + " bytes left",
                     at);
            }
            Charge(static_cast<std::size_t>(total));
            array.elements.reserve(static_cast<std::size_t>(total));
            for (std::uint64_t i = 0; i < total; ++i) array.elements.push_back(PrimitiveValue(array.element.primitive));
        } else {
            if (total > limits_.max_values) Charge(static_cast<std::size_t>(total));
            // A run of nulls takes a few bytes for many elements: reserve by the bytes left only.
            array.elements.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(total, Remaining())));
            while (array.elements.size() < total) {
                std::int32_t run = 0;
                Value v = ValueRecord(depth, true, &run);
                if (run > 0) {
                    const std::uint64_t left = total - array.elements.size();
                    if (static_cast<std::uint64_t>(run) > left) {
                        Fail("a run of " + std::to_string(run) + " nulls is longer than the " + std::to_string(left) +
                             " elements left in array " + std::to_string(id));
                    }
                    Charge(static_cast<std::size_t>(run));
                    array.elements.insert(array.elements.end(), static_cast<std::size_t>(run), Value::Null());
                } else {
                    Charge(1);
                    array.elements.push_back(v);
                }
            }
        }
        Register(id, std::move(array), at);
        return id;
    }

    // One record standing for a member value or an array element. Objects written inline are
    // entered in the table and come back as references. Runs of nulls are only allowed where
    // `run` is given; their length is put there and the returned value is null.
    Value ValueRecord(int depth, bool allow_runs, std::int32_t* run) {
        for (;;) {
            record_start_ = pos_;
            const std::uint8_t type = U8("a member or element record");
            switch (static_cast<RecordType>(type)) {
                case RecordType::BinaryLibrary: Library(); continue;
                case RecordType::ObjectNull: return Value::Null();
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!allow_runs) FailRecord(type, "can only stand in an array");
                    const std::size_t at = pos_;
                    const std::int32_t n = type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)
                                               ? U8("a null count")
                                               : I32("a null count");
                    if (n < 1) Fail("null count " + std::to_string(n) + " is not positive", at);
                    *run = n;
                    return Value::Null();
                }
                case RecordType::MemberReference: {
                    const std::int32_t id = I32("a MemberReference record");
                    references_.emplace_back(id, record_start_);
                    return Value::Ref(id);
                }
                case RecordType::MemberPrimitiveTyped: {
                    const PrimitiveType t = PrimitiveTypeByte("a MemberPrimitiveTyped type");
                    return PrimitiveValue(t);
                }
                case RecordType::BinaryObjectString: return Value::Ref(StringRecord());
                default: break;
            }
            if (IsClassRecord(type)) return Value::Ref(ClassRecord(type, depth + 1));
            if (IsArrayRecord(type)) return Value::Ref(ArrayRecord(type, depth + 1));
            FailRecord(type, "cannot stand for a member value or array element");
        }
    }

    // References may point forward, so they are checked once every record is in.
    void CheckLinks() const {
        if (doc_.Find(doc_.root_id) == nullptr) {
            Fail("the header names root object " + std::to_string(doc_.root_id) + ", which the stream never defines",
                 1);
        }
        for (const auto& [id, at] : references_) {
            if (doc_.Find(id) == nullptr) {
                Fail("reference to object " + std::to_string(id) + ", which the stream never defines", at);
            }
        }
        for (const auto& [id, at] : library_uses_) {
            if (doc_.libraries.find(id) == doc_.libraries.end()) {
                Fail("library " + std::to_string(id) + " is never defined", at);
            }
        }
    }

    std::span<const std::uint8_t> bytes_;
    Limits limits_;
    std::size_t pos_ = 0;
    std::size_t record_start_ = 0;
    std::size_t values_ = 0;
    Document doc_;
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassLayout>> layouts_;
    std::vector<std::pair<std::int32_t, std::size_t>> references_;
    std::vector<std::pair<std::int32_t, std::size_t>> library_uses_;
};

}  // namespace

Result<Document> ReadDocument(std::span<const std::uint8_t> bytes, const Limits& limits) {
    try {
        return Parser(bytes, limits).Run();
    } catch (const ParseError& e) {
        return Error{e.reason};
    } catch (const std::bad_alloc&) {
        return Error{"out of memory while reading"};
    }
}

}  // namespace codec::nrbf

#include "codec/nrbf/record_classes.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "codec/nrbf/nrbf_writer.h"

namespace codec::nrbf {

namespace {

// Ids the platform's formatter hands out: the root first, then the library, then every other
// object in the order it is first met.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstId = 3;

constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[GameObjectData,";

std::string ListTypeName(std::string_view library) {
    return "System.Collections.Generic.List`1[[GameObjectData, " + std::string(library) + "]]";
}

void FloatArray(Writer& w, std::int32_t id, const std::vector<float>& values) {
    w.ArraySinglePrimitive(id, static_cast<std::int32_t>(values.size()), PrimitiveType::Single);
    for (float v : values) w.Single(v);
}

struct MapError {
    std::string reason;
};

[[noreturn]] void Fail(std::string reason) { throw MapError{std::move(reason)}; }

// Walks from the root along the members our classes have, checking every object's kind and
// type on the way. Ids on the current path are kept so that a reference back into it is named
// as the cycle it is.
class Mapper {
public:
    Mapper(const Document& doc, const Limits& limits) : doc_(doc), limits_(limits) {}

    // Counts what the value takes once read; shared objects count at every use.
    void Expand(std::size_t bytes) {
        expanded_ += bytes;
        if (expanded_ > limits_.max_expanded_bytes) {
            Fail("the file's references expand to more than " + std::to_string(limits_.max_expanded_bytes) +
                 " bytes of values");
        }
    }

    // Scoped visit of one object.
    class Visit {
    public:
        Visit(Mapper& m, std::int32_t id) : m_(m) {
            if (std::find(m_.path_.begin(), m_.path_.end(), id) != m_.path_.end()) {
                Fail("reference cycle through object " + std::to_string(id));
            }
            m_.path_.push_back(id);
        }
        ~Visit() { m_.path_.pop_back(); }
        Visit(const Visit&) = delete;
        Visit& operator=(const Visit&) = delete;

    private:
        Mapper& m_;
    };

    const Object& Get(std::int32_t id) const {
        const Object* o = doc_.Find(id);
        if (o == nullptr) Fail("object " + std::to_string(id) + " does not exist");
        return *o;
    }

    std::string KindOf(const Object& o) const {
        if (const auto* c = std::get_if<ClassObject>(&o)) return "an object of class " + c->layout->name;
        if (std::holds_alternative<StringObject>(o)) return "a string";
        return "an array";
    }

    const ClassObject& Class(std::int32_t id, std::string_view what, bool (*matches)(std::string_view)) const {
        const Object& o = Get(id);
        const auto* c = std::get_if<ClassObject>(&o);
        if (c == nullptr || !matches(c->layout->name)) {
            Fail(std::string(what) + " is " + KindOf(o) + " (object " + std::to_string(id) + ")");
        }
        return *c;
    }

    static const Value& Member(const ClassObject& c, std::string_view name) {
        const Value* v = c.Member(name);
        if (v == nullptr) Fail(c.layout->name + " has no member " + std::string(name));
        return *v;
    }

    static std::int32_t Int32(const ClassObject& c, std::string_view name) {
        const Value& v = Member(c, name);
        if (!v.IsPrimitive(PrimitiveType::Int32)) Fail(c.layout->name + "." + std::string(name) + " is no Int32");
        return v.AsInt32();
    }

    static float Single(const ClassObject& c, std::string_view name) {
        const Value& v = Member(c, name);
        if (!v.IsPrimitive(PrimitiveType::Single)) Fail(c.layout->name + "." + std::string(name) + " is no Single");
        return v.AsSingle();
    }

    std::string Text(const Value& v, const std::string& what) {
        if (v.IsNull()) return {};
        if (v.kind != Value::Kind::Reference) Fail(what + " is no string");
        Visit visit(*this, v.reference);
        const Object& o = Get(v.reference);
        const auto* s = std::get_if<StringObject>(&o);
        if (s == nullptr) Fail(what + " is " + KindOf(o) + ", not a string");
        Expand(s->text.size() + sizeof(std::string));
        return s->text;
    }

    std::string String(const ClassObject& c, std::string_view name) {
        return Text(Member(c, name), c.layout->name + "." + std::string(name));
    }

    // A one-dimensional zero-based array member, or null.
    const ArrayObject* Array(const Value& v, const std::string& what) const {
        if (v.IsNull()) return nullptr;
        if (v.kind != Value::Kind::Reference) Fail(what + " is no array");
        const Object& o = Get(v.reference);
        const auto* a = std::get_if<ArrayObject>(&o);
        if (a == nullptr) Fail(what + " is " + KindOf(o) + ", not an array");
        if (!a->IsPlainVector()) Fail(what + " is not a one-dimensional array starting at 0");
        return a;
    }

    std::vector<float> Singles(const ClassObject& c, std::string_view name) {
        const std::string what = c.layout->name + "." + std::string(name);
        const Value& v = Member(c, name);
        std::optional<Visit> visit;
        if (v.kind == Value::Kind::Reference) visit.emplace(*this, v.reference);
        const ArrayObject* a = Array(v, what);
        if (a == nullptr) return {};
        if (a->element.binary != BinaryType::Primitive || a->element.primitive != PrimitiveType::Single) {
            Fail(what + " is no array of Single");
        }
        Expand(a->elements.size() * sizeof(float));
        std::vector<float> out;
        out.reserve(a->elements.size());
        for (const Value& e : a->elements) out.push_back(e.AsSingle());
        return out;
    }

    std::vector<std::string> Strings(const ClassObject& c, std::string_view name) {
        const std::string what = c.layout->name + "." + std::string(name);
        const Value& v = Member(c, name);
        std::optional<Visit> visit;
        if (v.kind == Value::Kind::Reference) visit.emplace(*this, v.reference);
        const ArrayObject* a = Array(v, what);
        if (a == nullptr) return {};
        if (a->element.binary != BinaryType::String) Fail(what + " is no array of strings");
        std::vector<std::string> out;
        out.reserve(a->elements.size());
        for (std::size_t i = 0; i < a->elements.size(); ++i) {
            out.push_back(Text(a->elements[i], what + "[" + std::to_string(i) + "]"));
        }
        return out;
    }

    GameObjectData ObjectData(std::int32_t id, const std::string& what) {
        Visit visit(*this, id);
        const ClassObject& c = Class(id, what, [](std::string_view n) { return n == "GameObjectData"; });
        GameObjectData d;
        d.id = Int32(c, "id");
        d.objecttransform = Singles(c, "objecttransform");
        return d;
    }

    static bool IsObjectArrayElement(const MemberType& t) {
        if (t.binary == BinaryType::Object) return true;
        return (t.binary == BinaryType::Class || t.binary == BinaryType::SystemClass) && t.class_name == "GameObjectData";
    }

    const Document& doc_;
    Limits limits_;
    std::size_t expanded_ = 0;
    std::vector<std::int32_t> path_;
};

template <typename T, typename F>
Result<T> Map(const Document& doc, const Limits& limits, F body) {
    try {
        Mapper m(doc, limits);
        Mapper::Visit root(m, doc.root_id);
        return body(m);
    } catch (const MapError& e) {
        return Error{e.reason};
    }
}

template <typename T>
Result<T> ReadAs(std::span<const std::uint8_t> bytes, const Limits& limits,
                 Result<T> (*to)(const Document&, const Limits&)) {
    Result<Document> doc = ReadDocument(bytes, limits);
    if (!doc) return doc.error();
    return to(*doc, limits);
}

}  // namespace

GameObjectDataList GameObjectDataList::From(std::vector<GameObjectData> objects) {
    GameObjectDataList list;
    std::size_t capacity = 0;
    while (capacity < objects.size()) capacity = capacity == 0 ? 4 : capacity * 2;
    list._size = static_cast<std::int32_t>(objects.size());
    list._version = list._size;
    list._items.reserve(capacity);
    for (GameObjectData& o : objects) list._items.emplace_back(std::move(o));
    list._items.resize(capacity);
    return list;
}

std::vector<GameObjectData> GameObjectDataList::Objects() const {
    std::vector<GameObjectData> out;
    const std::size_t n = std::min(_items.size(), static_cast<std::size_t>(std::max(_size, 0)));
    for (std::size_t i = 0; i < n; ++i) {
        if (_items[i]) out.push_back(*_items[i]);
    }
    return out;
}

std::vector<std::uint8_t> WriteGameAdapterData(const GameAdapterData& data, std::string_view library) {
    Writer w;
    w.Header(kRootId);
    w.Library(kLibraryId, library);
    const std::array<std::string_view, 1> names = {"saverecordid"};
    const std::array<MemberType, 1> types = {MemberType::Plain(BinaryType::StringArray)};
    w.ClassWithMembersAndTypes(kRootId, "GameAdapterData", names, types, kLibraryId);
    const std::int32_t array_id = kFirstId;
    w.Reference(array_id);
    w.ArraySingleString(array_id, static_cast<std::int32_t>(data.saverecordid.size()));
    std::int32_t next = array_id + 1;
    for (const std::string& id : data.saverecordid) w.ObjectString(next++, id);
    w.MessageEnd();
    return w.Take();
}

std::vector<std::uint8_t> WriteGamePlayData(const GamePlayData& data, std::string_view library) {
    Writer w;
    w.Header(kRootId);
    w.Library(kLibraryId, library);
    const std::array<std::string_view, 11> names = {"daytime", "distance", "playerid", "sizexz", "sizey", "v0x",
                                                    "v0y",     "v0z",      "v1x",      "v1y",    "v1z"};
    const MemberType floats = MemberType::ArrayOf(PrimitiveType::Single);
    const std::array<MemberType, 11> types = {MemberType::Plain(BinaryType::String),
                                              MemberType::Of(PrimitiveType::Single),
                                              MemberType::Of(PrimitiveType::Int32),
                                              MemberType::Of(PrimitiveType::Int32),
                                              MemberType::Of(PrimitiveType::Int32),
                                              floats,
                                              floats,
                                              floats,
                                              floats,
                                              floats,
                                              floats};
    w.ClassWithMembersAndTypes(kRootId, "GamePlayData", names, types, kLibraryId);
    // The string is written where it is first met; the arrays are referenced and follow.
    w.ObjectString(kFirstId, data.daytime);
    w.Single(data.distance);
    w.Int32(data.playerid);
    w.Int32(data.sizexz);
    w.Int32(data.sizey);
    const std::array<const std::vector<float>*, 6> lanes = {&data.v0x, &data.v0y, &data.v0z,
                                                            &data.v1x, &data.v1y, &data.v1z};
    for (std::size_t i = 0; i < lanes.size(); ++i) w.Reference(kFirstId + 1 + static_cast<std::int32_t>(i));
    for (std::size_t i = 0; i < lanes.size(); ++i) FloatArray(w, kFirstId + 1 + static_cast<std::int32_t>(i), *lanes[i]);
    w.MessageEnd();
    return w.Take();
}

std::vector<std::uint8_t> WriteGameObjectDataList(const GameObjectDataList& list, std::string_view library) {
    const auto capacity = static_cast<std::int32_t>(list._items.size());
    if (list._size < 0 || list._size > capacity) {
        throw std::invalid_argument("list count " + std::to_string(list._size) + " lies outside its capacity " +
                                    std::to_string(capacity));
    }
    Writer w;
    w.Header(kRootId);
    w.Library(kLibraryId, library);
    const std::array<std::string_view, 3> names = {"_items", "_size", "_version"};
    const std::array<MemberType, 3> types = {MemberType::UserClass("GameObjectData[]", kLibraryId),
                                             MemberType::Of(PrimitiveType::Int32), MemberType::Of(PrimitiveType::Int32)};
    w.ClassWithMembersAndTypes(kRootId, ListTypeName(library), names, types, 0);
    const std::int32_t items_id = kFirstId;
    w.Reference(items_id);
    w.Int32(list._size);
    w.Int32(list._version);

    // The backing array: references to the objects, runs of empty slots as null records.
    w.BinaryArraySingle(items_id, capacity, MemberType::UserClass("GameObjectData", kLibraryId));
    std::int32_t next = items_id + 1;
    std::int32_t nulls = 0;
    for (const auto& slot : list._items) {
        if (!slot) {
            ++nulls;
            continue;
        }
        w.Nulls(nulls);
        nulls = 0;
        w.Reference(next++);
    }
    w.Nulls(nulls);

    // Then the objects in slot order, the first with its layout and the others reusing it,
    // and after them their transform arrays.
    const std::int32_t first_object = items_id + 1;
    std::int32_t array_id = next;
    std::int32_t object_id = first_object;
    const std::array<std::string_view, 2> object_names = {"id", "objecttransform"};
    const std::array<MemberType, 2> object_types = {MemberType::Of(PrimitiveType::Int32),
                                                    MemberType::ArrayOf(PrimitiveType::Single)};
    for (const auto& slot : list._items) {
        if (!slot) continue;
        if (object_id == first_object) {
            w.ClassWithMembersAndTypes(object_id, "GameObjectData", object_names, object_types, kLibraryId);
        } else {
            w.ClassWithId(object_id, first_object);
        }
        w.Int32(slot->id);
        w.Reference(array_id++);
        ++object_id;
    }
    array_id = next;
    for (const auto& slot : list._items) {
        if (slot) FloatArray(w, array_id++, slot->objecttransform);
    }
    w.MessageEnd();
    return w.Take();
}

Result<GameAdapterData> ToGameAdapterData(const Document& doc, const Limits& limits) {
    return Map<GameAdapterData>(doc, limits, [&](Mapper& m) {
        const ClassObject& c =
            m.Class(doc.root_id, "the root object", [](std::string_view n) { return n == "GameAdapterData"; });
        return GameAdapterData{m.Strings(c, "saverecordid")};
    });
}

Result<GamePlayData> ToGamePlayData(const Document& doc, const Limits& limits) {
    return Map<GamePlayData>(doc, limits, [&](Mapper& m) {
        const ClassObject& c =
            m.Class(doc.root_id, "the root object", [](std::string_view n) { return n == "GamePlayData"; });
        GamePlayData d;
        d.daytime = m.String(c, "daytime");
        d.distance = Mapper::Single(c, "distance");
        d.playerid = Mapper::Int32(c, "playerid");
        d.sizexz = Mapper::Int32(c, "sizexz");
        d.sizey = Mapper::Int32(c, "sizey");
        d.v0x = m.Singles(c, "v0x");
        d.v0y = m.Singles(c, "v0y");
        d.v0z = m.Singles(c, "v0z");
        d.v1x = m.Singles(c, "v1x");
        d.v1y = m.Singles(c, "v1y");
        d.v1z = m.Singles(c, "v1z");
        return d;
    });
}

Result<GameObjectDataList> ToGameObjectDataList(const Document& doc, const Limits& limits) {
    return Map<GameObjectDataList>(doc, limits, [&](Mapper& m) {
        const ClassObject& c = m.Class(doc.root_id, "the root object", [](std::string_view n) {
            return n.starts_with(kListPrefix) && n.ends_with("]]");
        });
        GameObjectDataList list;
        list._size = Mapper::Int32(c, "_size");
        list._version = Mapper::Int32(c, "_version");
        const Value& items = Mapper::Member(c, "_items");
        std::optional<Mapper::Visit> visit;
        if (items.kind == Value::Kind::Reference) visit.emplace(m, items.reference);
        if (const ArrayObject* a = m.Array(items, "the list's _items")) {
            if (!Mapper::IsObjectArrayElement(a->element)) Fail("the list's _items is no array of GameObjectData");
            m.Expand(a->elements.size() * sizeof(std::optional<GameObjectData>));
            list._items.reserve(a->elements.size());
            for (std::size_t i = 0; i < a->elements.size(); ++i) {
                const Value& e = a->elements[i];
                if (e.IsNull()) {
                    list._items.emplace_back();
                    continue;
                }
                const std::string what = "_items[" + std::to_string(i) + "]";
                if (e.kind != Value::Kind::Reference) Fail(what + " is no object");
                list._items.emplace_back(m.ObjectData(e.reference, what));
            }
        }
        if (list._size < 0 || static_cast<std::size_t>(list._size) > list._items.size()) {
            Fail("list count " + std::to_string(list._size) + " lies outside its capacity " +
                 std::to_string(list._items.size()));
        }
        return list;
    });
}

Result<GameAdapterData> ReadGameAdapterData(std::span<const std::uint8_t> bytes, const Limits& limits) {
    return ReadAs<GameAdapterData>(bytes, limits, &ToGameAdapterData);
}

Result<GamePlayData> ReadGamePlayData(std::span<const std::uint8_t> bytes, const Limits& limits) {
    return ReadAs<GamePlayData>(bytes, limits, &ToGamePlayData);
}

Result<GameObjectDataList> ReadGameObjectDataList(std::span<const std::uint8_t> bytes, const Limits& limits) {
    return ReadAs<GameObjectDataList>(bytes, limits, &ToGameObjectDataList);
}

}  // namespace codec::nrbf

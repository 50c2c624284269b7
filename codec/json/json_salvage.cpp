#include "codec/json/json_salvage.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "codec/json/utf8.h"

namespace codec::json {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// How reading one value ended.
enum class Status {
    ok,
    failed,  // the text is not JSON here
    cut,     // the text ended first
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

void AppendCodePoint(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}


// A quote at i is escaped when an odd number of backslashes stands right before it.
bool IsEscaped(std::string_view text, std::size_t i) {
    std::size_t slashes = 0;
    while (i > slashes && text[i - 1 - slashes] == '\\') ++slashes;
    return slashes % 2 == 1;
}

// The last unescaped quote before `before`; kNone when there is none.
std::size_t PreviousQuote(std::string_view text, std::size_t before) {
    for (std::size_t i = before; i-- > 0;) {
        if (text[i] == '"' && !IsEscaped(text, i)) return i;
    }
    return kNone;
}

// Reads JSON values forwards from pos. Strings are lenient as the header says; everything
// else is strict JSON.
template <typename BasicJson>
class ForwardReader {
public:
    ForwardReader(std::string_view text, std::size_t maxDepth, bool mendQuotes)
        : text_(text), maxDepth_(maxDepth), mendQuotes_(mendQuotes) {}

    std::size_t pos = 0;
    // Set when a string was read leniently.
    bool mended = false;

    bool AtEnd() const { return pos >= text_.size(); }
    char Peek() const { return text_[pos]; }

    void SkipSpace() {
        while (pos < text_.size() && IsSpace(text_[pos])) ++pos;
    }

    // One "key": value of an object at nesting level `level`, starting at pos.
    Status Member(std::string& key, BasicJson& value, std::size_t level) {
        SkipSpace();
        if (AtEnd()) return Status::cut;
        if (Peek() != '"') return Status::failed;
        if (const Status s = String(key, ':', '\0'); s != Status::ok) return s;
        SkipSpace();
        if (AtEnd()) return Status::cut;
        if (Peek() != ':') return Status::failed;
        ++pos;
        SkipSpace();
        return Value(value, level, '}');
    }

    // A value inside a container at `level` that `closer` ends.
    Status Value(BasicJson& out, std::size_t level, char closer) {
        SkipSpace();
        if (AtEnd()) return Status::cut;
        const char c = Peek();
        if (c == '{') return Object(out, level + 1);
        if (c == '[') return Array(out, level + 1);
        if (c == '"') {
            std::string text;
            const Status s = String(text, ',', closer);
            out = std::move(text);
            return s;
        }
        if (c == '-' || (c >= '0' && c <= '9')) return Number(out);
        return Literal(out);
    }

private:
    Status Object(BasicJson& out, std::size_t level) {
        if (level > maxDepth_) return Status::failed;
        ++pos;
        out = BasicJson::object();
        SkipSpace();
        if (AtEnd()) return Status::cut;
        if (Peek() == '}') {
            ++pos;
            return Status::ok;
        }
        while (true) {
            std::string key;
            BasicJson value;
            const Status s = Member(key, value, level);
            if (s == Status::failed) return s;
            if (s == Status::cut) {
                // What was there of a member the text ends in; a key alone is left out.
                if (!value.is_null()) out[key] = std::move(value);
                return s;
            }
            out[key] = std::move(value);
            if (const Status next = Separator('}'); next != Status::ok) return next == Status::failed && closed_ ? Status::ok : next;
        }
    }

    Status Array(BasicJson& out, std::size_t level) {
        if (level > maxDepth_) return Status::failed;
        ++pos;
        out = BasicJson::array();
        SkipSpace();
        if (AtEnd()) return Status::cut;
        if (Peek() == ']') {
            ++pos;
            return Status::ok;
        }
        while (true) {
            BasicJson value;
            const Status s = Value(value, level, ']');
            if (s == Status::failed) return s;
            out.push_back(std::move(value));
            if (s == Status::cut) return s;
            if (const Status next = Separator(']'); next != Status::ok) return next == Status::failed && closed_ ? Status::ok : next;
        }
    }

    // After an element: "," goes on (ok), the closer ends the container (failed with
    // closed_ set, so the caller stops), anything else is damage.
    Status Separator(char closer) {
        closed_ = false;
        SkipSpace();
        if (AtEnd()) return Status::cut;
        if (Peek() == ',') {
            ++pos;
            return Status::ok;
        }
        if (Peek() == closer) {
            ++pos;
            closed_ = true;
        }
        return Status::failed;
    }

    // Whether a quote at pos - 1 may end a string: what follows is what may follow a string
    // there, two tokens deep (a key's colon and a value; a comma and the next member; closers
    // and then a comma, a closer or the end).
    bool MayEndString(char follow, char closer) const {
        std::size_t p = SpaceFrom(pos);
        if (p >= text_.size()) return true;
        if (follow == ':') return text_[p] == ':' && StartsValue(SpaceFrom(p + 1));
        if (text_[p] == ',') return StartsElement(SpaceFrom(p + 1), closer);
        if (text_[p] != closer) return false;
        while (true) {
            p = SpaceFrom(p + 1);
            if (p >= text_.size() || text_[p] == '\0') return true;
            if (text_[p] == ',') return StartsElement(SpaceFrom(p + 1), '}') || StartsElement(SpaceFrom(p + 1), ']');
            if (text_[p] != '}' && text_[p] != ']') return false;
        }
    }

    std::size_t SpaceFrom(std::size_t p) const {
        while (p < text_.size() && IsSpace(text_[p])) ++p;
        return p;
    }

    bool StartsValue(std::size_t p) const {
        if (p >= text_.size()) return true;
        const char c = text_[p];
        return c == '{' || c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n';
    }

    // What may come after a comma in the container that closer ends.
    bool StartsElement(std::size_t p, char closer) const {
        if (p >= text_.size()) return true;
        return closer == '}' ? text_[p] == '"' : StartsValue(p);
    }

    Status String(std::string& out, char follow, char closer) {
        ++pos;
        while (true) {
            const std::size_t run = pos;
            while (pos < text_.size()) {
                const auto c = static_cast<unsigned char>(text_[pos]);
                if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
                ++pos;
            }
            out.append(text_.substr(run, pos - run));
            if (AtEnd()) return Status::cut;
            const auto c = static_cast<unsigned char>(text_[pos]);
            if (c == '"') {
                ++pos;
                if (!mendQuotes_ || MayEndString(follow, closer)) return Status::ok;
                out += '"';
                mended = true;
            } else if (c == '\\') {
                if (const Status s = Escape(out); s != Status::ok) return s;
            } else if (c < 0x20) {
                out += static_cast<char>(c);
                mended = true;
                ++pos;
            } else if (const std::size_t length = Utf8SequenceLength(text_, pos); length > 0) {
                out.append(text_.substr(pos, length));
                pos += length;
            } else {
                out += kReplacement;
                mended = true;
                ++pos;
            }
        }
    }

    // Four hex digits after "\u" at pos; none when they are not there.
    std::optional<std::uint32_t> Hex4(std::size_t at) const {
        if (text_.size() - at < 4) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            if (!IsHex(text_[at + i])) return std::nullopt;
            value = value * 16 + static_cast<std::uint32_t>(HexValue(text_[at + i]));
        }
        return value;
    }

    Status Escape(std::string& out) {
        if (text_.size() - pos < 2) return Status::cut;
        const char c = text_[pos + 1];
        const char* simple = nullptr;
        switch (c) {
            case '"': simple = "\""; break;
            case '\\': simple = "\\"; break;
            case '/': simple = "/"; break;
            case 'b': simple = "\b"; break;
            case 'f': simple = "\f"; break;
            case 'n': simple = "\n"; break;
            case 'r': simple = "\r"; break;
            case 't': simple = "\t"; break;
            default: break;
        }
        if (simple) {
            out += simple;
            pos += 2;
            return Status::ok;
        }
        if (c != 'u') return Replace(out, 2);
        if (text_.size() - pos < 6) return Status::cut;
        const auto unit = Hex4(pos + 2);
        if (!unit) return Replace(out, 2);
        if (*unit >= 0xDC00 && *unit <= 0xDFFF) return Replace(out, 6);
        if (*unit < 0xD800 || *unit > 0xDBFF) {
            AppendCodePoint(out, *unit);
            pos += 6;
            return Status::ok;
        }
        // A high surrogate needs its low half right after it.
        const bool pair = text_.size() - pos >= 12 && text_[pos + 6] == '\\' && text_[pos + 7] == 'u';
        const auto low = pair ? Hex4(pos + 8) : std::nullopt;
        if (!low || *low < 0xDC00 || *low > 0xDFFF) return Replace(out, 6);
        AppendCodePoint(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
        pos += 12;
        return Status::ok;
    }

    Status Replace(std::string& out, std::size_t length) {
        out += kReplacement;
        mended = true;
        pos += length;
        return Status::ok;
    }

    Status Digits(bool required) {
        const std::size_t start = pos;
        while (pos < text_.size() && text_[pos] >= '0' && text_[pos] <= '9') ++pos;
        if (pos > start || !required) return Status::ok;
        return AtEnd() ? Status::cut : Status::failed;
    }

    Status Number(BasicJson& out) {
        const std::size_t start = pos;
        bool integer = true;
        if (Peek() == '-') ++pos;
        if (AtEnd()) return Status::cut;
        if (Peek() == '0') {
            ++pos;
        } else if (const Status s = Digits(true); s != Status::ok) {
            return s;
        }
        if (!AtEnd() && Peek() == '.') {
            integer = false;
            ++pos;
            if (const Status s = Digits(true); s != Status::ok) return s;
        }
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            integer = false;
            ++pos;
            if (!AtEnd() && (Peek() == '+' || Peek() == '-')) ++pos;
            if (const Status s = Digits(true); s != Status::ok) return s;
        }
        const std::string_view token = text_.substr(start, pos - start);
        // As nlohmann reads numbers: unsigned when not negative, then signed, then double.
        if (integer) {
            const char* end = token.data() + token.size();
            if (token[0] != '-') {
                std::uint64_t u = 0;
                if (auto r = std::from_chars(token.data(), end, u); r.ec == std::errc() && r.ptr == end) {
                    out = u;
                    return Status::ok;
                }
            } else {
                std::int64_t i = 0;
                if (auto r = std::from_chars(token.data(), end, i); r.ec == std::errc() && r.ptr == end) {
                    out = i;
                    return Status::ok;
                }
            }
        }
        out = BasicJson::parse(token, nullptr, false);
        return out.is_discarded() ? Status::failed : Status::ok;
    }

    Status Literal(BasicJson& out) {
        for (const std::string_view word : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
            if (text_[pos] != word[0]) continue;
            const std::string_view there = text_.substr(pos, word.size());
            if (word.substr(0, there.size()) != there) return Status::failed;
            if (there.size() < word.size()) return Status::cut;
            pos += word.size();
            if (word == "true") out = true;
            if (word == "false") out = false;
            if (word == "null") out = nullptr;
            return Status::ok;
        }
        return Status::failed;
    }

    std::string_view text_;
    std::size_t maxDepth_;
    bool mendQuotes_;
    // The last Separator call met the container's closer.
    bool closed_ = false;
};

// A member with where its text starts and ends.
template <typename BasicJson>
struct Placed {
    SalvagedMember<BasicJson> member;
    std::size_t start = 0;
    std::size_t end = 0;
};

// How reading the object from its start went.
template <typename BasicJson>
struct ForwardPass {
    std::vector<Placed<BasicJson>> members;
    Status status = Status::ok;
    // On failure: where the damaged member (or separator) starts, and where reading stopped.
    std::size_t damageStart = 0;
    std::size_t stoppedAt = 0;
};

template <typename BasicJson>
ForwardPass<BasicJson> ReadForwards(std::string_view text, const SalvageOptions& options) {
    ForwardPass<BasicJson> pass;
    ForwardReader<BasicJson> reader(text, options.maxDepth, options.mendStrayQuotes);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") reader.pos = 3;
    reader.SkipSpace();
    const auto fail = [&](std::size_t start) {
        pass.status = Status::failed;
        pass.damageStart = start;
        pass.stoppedAt = reader.pos;
        return pass;
    };
    if (reader.AtEnd()) {
        pass.status = Status::cut;
        return pass;
    }
    if (reader.Peek() != '{') return fail(reader.pos);
    ++reader.pos;
    reader.SkipSpace();
    if (!reader.AtEnd() && reader.Peek() == '}') return pass;
    while (true) {
        reader.SkipSpace();
        const std::size_t start = reader.pos;
        reader.mended = false;
        Placed<BasicJson> placed;
        const Status s = reader.Member(placed.member.key, placed.member.value, 1);
        if (s == Status::failed) return fail(start);
        placed.member.mended = reader.mended;
        placed.member.cutShort = s == Status::cut;
        placed.start = start;
        placed.end = reader.pos;
        if (s == Status::cut) {
            if (!placed.member.value.is_null()) pass.members.push_back(std::move(placed));
            pass.status = Status::cut;
            return pass;
        }
        reader.SkipSpace();
        if (reader.AtEnd()) {
            // A number or word that the end of the text stops may have lost its tail.
            placed.member.cutShort = !placed.member.value.is_structured() && !placed.member.value.is_string();
            pass.members.push_back(std::move(placed));
            pass.status = Status::cut;
            return pass;
        }
        pass.members.push_back(std::move(placed));
        if (reader.Peek() == '}') {
            // The object ends here only when nothing follows: else a bad byte stood for the
            // comma before the next member.
            const std::size_t brace = reader.pos;
            ++reader.pos;
            reader.SkipSpace();
            // A NUL ends the text, as nlohmann reads it.
            if (reader.AtEnd() || reader.Peek() == '\0') return pass;
            reader.pos = brace;
            return fail(brace);
        }
        if (reader.Peek() != ',') return fail(reader.pos);
        ++reader.pos;
    }
}

// Reading the object from its end: the members' bounds found backwards, each member then
// read forwards within its bounds.
template <typename BasicJson>
class BackwardReader {
public:
    BackwardReader(std::string_view text, const SalvageOptions& options) : text_(text), options_(options) {}

    // The members found, last first.
    std::vector<Placed<BasicJson>> members;
    // How many of them were found before the first member that did not read.
    std::size_t membersBeforeDamage = kNone;
    // Members whose bounds were found but whose text did not read.
    std::vector<std::size_t> damagedStarts;
    // The walk reached the object's opening brace at the start of the text.
    bool reachedStart = false;
    // The lowest position the walk looked at.
    std::size_t lowest = 0;
    // The walk stopped at a member nested deeper than the bound: the members after it are
    // the object's own.
    bool stoppedByDepth = false;

    void Run() {
        std::size_t p = SkipSpaceBack(text_.size());
        lowest = p;
        if (p == 0 || text_[p - 1] != '}') {
            lowest = p == 0 ? 0 : p - 1;
            return;
        }
        p = SkipSpaceBack(p - 1);
        if (p > 0 && text_[p - 1] == '{') {
            Opening(p - 1);
            return;
        }
        while (true) {
            const std::size_t start = MemberBack(p);
            if (start == kNone) return;
            p = SkipSpaceBack(start);
            if (p == 0) {
                Stop(kNone);
                return;
            }
            if (text_[p - 1] == '{') {
                Opening(p - 1);
                return;
            }
            if (text_[p - 1] != ',') {
                Stop(p - 1);
                return;
            }
            p = SkipSpaceBack(p - 1);
        }
    }

private:
    std::size_t SkipSpaceBack(std::size_t p) const {
        while (p > 0 && IsSpace(text_[p - 1])) --p;
        return p;
    }

    void Opening(std::size_t brace) {
        lowest = brace;
        std::size_t before = SkipSpaceBack(brace);
        if (before == 3 && text_.substr(0, 3) == "\xEF\xBB\xBF") before = 0;
        reachedStart = before == 0;
    }

    // The start of the value that ends at end; kNone when its bounds are not found.
    std::size_t ValueStartBack(std::size_t end) {
        const char last = text_[end - 1];
        if (last == '"') return Lowest(PreviousQuote(text_, end - 1));
        if (last == '}' || last == ']') return ContainerStartBack(end);
        std::size_t p = end;
        while (p > 0) {
            const char c = text_[p - 1];
            const bool scalar = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '.' || c == '-' || c == '+' || c == 'E';
            if (!scalar) break;
            --p;
        }
        return p == end ? Stop(end - 1) : Lowest(p);
    }

    std::size_t ContainerStartBack(std::size_t end) {
        std::string open;  // the closers met, innermost last
        for (std::size_t i = end; i-- > 0;) {
            const char c = text_[i];
            if (c == '"' && !IsEscaped(text_, i)) {
                i = PreviousQuote(text_, i);
                if (i == kNone) return Lowest(kNone);
            } else if (c == '}' || c == ']') {
                // The member's value sits at level 2.
                if (open.size() + 1 >= options_.maxDepth) {
                    stoppedByDepth = true;
                    return Stop(i);
                }
                open += c;
            } else if (c == '{' || c == '[') {
                if (open.back() != (c == '{' ? '}' : ']')) return Stop(i);
                open.pop_back();
                if (open.empty()) return Lowest(i);
            }
        }
        return Lowest(kNone);
    }

    // Notes a position looked at (kNone: everything before was looked at) and returns it.
    std::size_t Lowest(std::size_t p) {
        lowest = p == kNone ? 0 : std::min(lowest, p);
        return p;
    }

    // The walk stops at p, which did not fit; the forward reading stops at the first byte of
    // the same character.
    std::size_t Stop(std::size_t p) {
        while (p != kNone && p > 0 && (static_cast<unsigned char>(text_[p]) & 0xC0) == 0x80) --p;
        Lowest(p);
        return kNone;
    }

    // Finds the member that ends at end and reads it; its start, or kNone when its bounds are
    // not found (the walk stops there).
    std::size_t MemberBack(std::size_t end) {
        if (end == 0) return Lowest(kNone);
        std::size_t valueStart = ValueStartBack(end);
        if (valueStart == kNone || valueStart == end) return kNone;
        std::size_t p = SkipSpaceBack(valueStart);
        if (p == 0 || text_[p - 1] != ':') return Stop(p == 0 ? kNone : p - 1);
        p = SkipSpaceBack(p - 1);
        if (p == 0 || text_[p - 1] != '"') return Stop(p == 0 ? kNone : p - 1);
        const std::size_t keyStart = Lowest(PreviousQuote(text_, p - 1));
        if (keyStart == kNone) return kNone;
        Placed<BasicJson> placed;
        if (ReadWithin(keyStart, end, false, placed) || (options_.mendStrayQuotes && ReadWithin(keyStart, end, true, placed))) {
            members.push_back(std::move(placed));
        } else {
            if (damagedStarts.empty()) membersBeforeDamage = members.size();
            damagedStarts.push_back(keyStart);
        }
        return keyStart;
    }

    bool ReadWithin(std::size_t start, std::size_t end, bool mend, Placed<BasicJson>& placed) const {
        ForwardReader<BasicJson> reader(text_.substr(0, end), options_.maxDepth, mend);
        reader.pos = start;
        placed = Placed<BasicJson>{};
        if (reader.Member(placed.member.key, placed.member.value, 1) != Status::ok || reader.pos != end) return false;
        placed.member.mended = reader.mended;
        placed.start = start;
        placed.end = end;
        return true;
    }

    std::string_view text_;
    const SalvageOptions& options_;
};

// Reads the members between start and end (the start of the next member that was read, or
// the end of the text) with stray quotes mended; empty when they do not fill the stretch.
template <typename BasicJson>
std::vector<Placed<BasicJson>> MendStretch(std::string_view text, std::size_t start, std::size_t end, bool lastStretch,
                                           const SalvageOptions& options) {
    std::vector<Placed<BasicJson>> mended;
    ForwardReader<BasicJson> reader(text.substr(0, end), options.maxDepth, true);
    reader.pos = start;
    while (true) {
        Placed<BasicJson> placed;
        placed.start = reader.pos;
        reader.mended = false;
        const Status s = reader.Member(placed.member.key, placed.member.value, 1);
        if (s != Status::ok) return {};
        placed.end = reader.pos;
        placed.member.mended = true;
        mended.push_back(std::move(placed));
        reader.SkipSpace();
        if (reader.AtEnd()) return lastStretch ? mended : std::vector<Placed<BasicJson>>{};
        if (reader.Peek() == '}' && lastStretch) return mended;
        if (reader.Peek() != ',') return {};
        ++reader.pos;
        reader.SkipSpace();
        if (reader.pos == end && !lastStretch) return mended;
    }
}

template <typename BasicJson>
SalvageResult<BasicJson> SalvageAny(std::string_view text, const SalvageOptions& options) {
    SalvageResult<BasicJson> result;
    ForwardPass<BasicJson> forward = ReadForwards<BasicJson>(text, options);
    for (Placed<BasicJson>& placed : forward.members) result.members.push_back(std::move(placed.member));
    result.cutShort = forward.status == Status::cut;
    if (forward.status != Status::failed) return result;

    BackwardReader<BasicJson> backward(text, options);
    backward.Run();
    // With one damage, the forward reading stops at or after it and the backward one at or
    // before it; a backward walk that stopped beyond the forward stop read nested members as
    // if they were the object's own (a text cut short and damaged besides).
    const bool trusted = backward.reachedStart || backward.stoppedByDepth || backward.lowest <= forward.stoppedAt;
    // A walk that reached the opening brace agrees with the object's outline throughout; one
    // that stopped may have lost its way at the damage, so only what it read before the first
    // member that did not read is the object's own.
    std::size_t usable = backward.members.size();
    if (!backward.reachedStart) usable = std::min(usable, backward.membersBeforeDamage);
    std::vector<Placed<BasicJson>> tail;
    std::size_t lost = 0;
    if (trusted) {
        for (std::size_t i = usable; i-- > 0;) {
            if (backward.members[i].start >= forward.damageStart) tail.push_back(std::move(backward.members[i]));
        }
        for (const std::size_t start : backward.damagedStarts) lost += start >= forward.damageStart ? 1 : 0;
    }
    const std::size_t stretchEnd = tail.empty() ? text.size() : tail.front().start;
    // A stretch with no quote in it held no member (a bad byte between two members).
    const std::string_view stretch = text.substr(forward.damageStart, stretchEnd - forward.damageStart);
    if (stretch.find('"') != std::string_view::npos) {
        std::vector<Placed<BasicJson>> mended;
        if (options.mendStrayQuotes) mended = MendStretch<BasicJson>(text, forward.damageStart, stretchEnd, tail.empty(), options);
        if (mended.empty()) ++lost;
        for (Placed<BasicJson>& placed : mended) result.members.push_back(std::move(placed.member));
    }
    for (Placed<BasicJson>& placed : tail) result.members.push_back(std::move(placed.member));
    result.lostParts = lost;
    return result;
}

}  // namespace

SalvageResult<nlohmann::json> Salvage(std::string_view text, const SalvageOptions& options) {
    return SalvageAny<nlohmann::json>(text, options);
}

SalvageResult<nlohmann::ordered_json> SalvageOrdered(std::string_view text, const SalvageOptions& options) {
    return SalvageAny<nlohmann::ordered_json>(text, options);
}

}  // namespace codec::json

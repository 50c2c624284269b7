#include "codec/share_code/share_code.h"

#include <zlib.h>

#include <array>
#include <limits>

#include "codec/image/base64.h"

namespace share_code {

namespace {

constexpr const char* kNotACode = "This is not a track code: copy the whole code and try again";
constexpr const char* kCutShort = "This track code is cut short: copy the whole code and try again";
constexpr const char* kDamaged = "This track code is damaged: copy it again";
constexpr const char* kNewerVersion = "This track code comes from a newer version of the game";
constexpr const char* kBadSize = "This track code names a grid size the game does not build";
constexpr const char* kOutside = "This track code places something outside its grid";
constexpr const char* kUnknownPiece = "This track code names a piece the game does not have";

// No valid payload comes near this; a larger one is a crafted code.
constexpr std::size_t kMaxPayload = 64 * 1024;

using Bytes = std::vector<std::uint8_t>;

bool SizeInRange(int width, int levels) { return width >= 4 && width <= 20 && width % 2 == 0 && levels >= 1 && levels <= 3; }

bool CellInGrid(const Cell& c, int width, int levels) {
    return c.column >= 0 && c.column < width && c.row >= 0 && c.row < width && c.level >= 0 && c.level < levels;
}

std::int64_t CellIndex(const Cell& c, int width) {
    return (static_cast<std::int64_t>(c.level) * width + c.column) * width + c.row;
}

Cell CellAt(std::int64_t index, int width) {
    Cell c;
    c.row = static_cast<int>(index % width);
    c.column = static_cast<int>(index / width % width);
    c.level = static_cast<int>(index / width / width);
    return c;
}

void PutVarint(Bytes& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

std::uint64_t ZigZag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t UnZigZag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// Reads the payload front to back; any read past its end marks it short.
class Reader {
public:
    explicit Reader(const Bytes& bytes) : bytes_(bytes) {}

    std::uint64_t Varint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= bytes_.size()) {
                short_ = true;
                return 0;
            }
            const std::uint8_t b = bytes_[at_++];
            value |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0) return value;
        }
        overlong_ = true;
        return 0;
    }
    // A varint no larger than `limit`; larger ones mark the payload damaged.
    std::int64_t Bounded(std::uint64_t limit) {
        const std::uint64_t value = Varint();
        if (value > limit) overlong_ = true;
        return overlong_ ? 0 : static_cast<std::int64_t>(value);
    }
    bool Short() const { return short_; }
    bool Damaged() const { return overlong_; }
    bool AtEnd() const { return at_ == bytes_.size(); }
    std::size_t Position() const { return at_; }

private:
    const Bytes& bytes_;
    std::size_t at_ = 0;
    bool short_ = false;
    bool overlong_ = false;
};

std::uint32_t Crc(const Bytes& bytes) {
    return static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

Bytes Deflate(const Bytes& input) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, static_cast<uLong>(input.size())));
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Inflates a whole raw deflate stream; `consumed` is where it ended. False for a broken
// stream, one that does not end, or a payload no track needs.
bool Inflate(const std::uint8_t* input, std::size_t size, Bytes& out, std::size_t& consumed) {
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK) return false;
    out.assign(kMaxPayload + 1, 0);
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    consumed = size - stream.avail_in;
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

std::string CheckTrack(const Track& t) {
    if (!SizeInRange(t.width, t.levels) || (t.playerId != 0 && t.playerId != 1)) return kBadSize;
    for (const Placed* gate : {&t.start, &t.finish}) {
        if (!CellInGrid(gate->cell, t.width, t.levels) || gate->quarterTurns < 0 || gate->quarterTurns > 3) return kOutside;
    }
    for (const Placed& p : t.pieces) {
        if (p.kind < 0 || p.kind >= kPieceKinds) return kUnknownPiece;
        if (!CellInGrid(p.cell, t.width, t.levels) || p.quarterTurns < 0 || p.quarterTurns > 3) return kOutside;
    }
    for (const Cell& c : t.stacks) {
        if (!CellInGrid(c, t.width, t.levels)) return kOutside;
    }
    return {};
}

}  // namespace

EncodeResult Encode(const Track& t) {
    if (std::string bad = CheckTrack(t); !bad.empty()) return {{}, bad};
    Bytes payload;
    for (int value : {t.width, t.levels, t.playerId}) PutVarint(payload, static_cast<std::uint64_t>(value));
    for (const Placed* gate : {&t.start, &t.finish}) {
        PutVarint(payload, static_cast<std::uint64_t>(CellIndex(gate->cell, t.width)));
        PutVarint(payload, static_cast<std::uint64_t>(gate->quarterTurns));
    }
    // Pieces of a track mostly join their neighbour: small steps from the cell before.
    PutVarint(payload, t.pieces.size());
    std::int64_t previous = CellIndex(t.start.cell, t.width);
    for (const Placed& p : t.pieces) {
        const std::int64_t index = CellIndex(p.cell, t.width);
        PutVarint(payload, ZigZag(index - previous));
        PutVarint(payload, static_cast<std::uint64_t>(p.kind * 4 + p.quarterTurns));
        previous = index;
    }
    PutVarint(payload, t.stacks.size());
    previous = 0;
    for (const Cell& c : t.stacks) {
        const std::int64_t index = CellIndex(c, t.width);
        PutVarint(payload, ZigZag(index - previous));
        previous = index;
    }

    const Bytes packed = Deflate(payload);
    Bytes bytes{kVersion};
    PutVarint(bytes, packed.size());
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    const std::uint32_t crc = Crc(bytes);
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
    return {base64::EncodeUrlSafe(bytes), {}};
}

DecodeResult Decode(std::string_view text) {
    const std::optional<Bytes> bytes = base64::DecodeUrlSafe(text);
    if (!bytes || bytes->empty()) return {std::nullopt, kNotACode};
    // The envelope is the same in every version: version byte, length of the packed payload,
    // the packed payload, CRC-32 of all that. A code is whole and unchanged before its version
    // is looked at.
    Reader envelope(*bytes);
    const std::uint64_t version = envelope.Bounded(255);
    const std::uint64_t packedSize = envelope.Bounded(kMaxPayload);
    if (envelope.Short() || envelope.Damaged()) return {std::nullopt, kNotACode};
    const std::size_t start = envelope.Position();
    if (bytes->size() < start + packedSize + 4) return {std::nullopt, kCutShort};
    if (bytes->size() > start + packedSize + 4) return {std::nullopt, kDamaged};
    const std::size_t crcAt = bytes->size() - 4;
    std::uint32_t stored = 0;
    for (std::size_t i = crcAt; i < bytes->size(); ++i) stored = (stored << 8) | (*bytes)[i];
    if (Crc(Bytes(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(crcAt))) != stored) return {std::nullopt, kDamaged};
    if (version == 0) return {std::nullopt, kNotACode};
    if (version > kVersion) return {std::nullopt, kNewerVersion};

    Bytes payload;
    std::size_t consumed = 0;
    if (!Inflate(bytes->data() + start, packedSize, payload, consumed) || consumed != packedSize) return {std::nullopt, kDamaged};

    // The checksum held, so a payload that reads wrongly was written wrongly.
    Reader in(payload);
    Track t;
    t.width = static_cast<int>(in.Bounded(1000));
    t.levels = static_cast<int>(in.Bounded(1000));
    t.playerId = static_cast<int>(in.Bounded(1000));
    if (in.Short() || in.Damaged()) return {std::nullopt, kDamaged};
    if (!SizeInRange(t.width, t.levels) || t.playerId > 1) return {std::nullopt, kBadSize};
    const std::int64_t cells = static_cast<std::int64_t>(t.width) * t.width * t.levels;
    const auto readCell = [&](std::int64_t index, Cell& cell) {
        if (index < 0 || index >= cells) return false;
        cell = CellAt(index, t.width);
        return true;
    };
    bool inside = true;
    for (Placed* gate : {&t.start, &t.finish}) {
        inside = readCell(in.Bounded(std::numeric_limits<std::uint32_t>::max()), gate->cell) && inside;
        gate->quarterTurns = static_cast<int>(in.Bounded(3));
    }
    const std::int64_t pieceCount = in.Bounded(static_cast<std::uint64_t>(cells));
    std::int64_t previous = CellIndex(t.start.cell, t.width);
    for (std::int64_t i = 0; i < pieceCount && !in.Short() && !in.Damaged(); ++i) {
        Placed p;
        previous += UnZigZag(in.Bounded(2 * static_cast<std::uint64_t>(cells)));
        inside = readCell(previous, p.cell) && inside;
        const std::int64_t kindAndTurns = in.Bounded(1000);
        p.kind = static_cast<int>(kindAndTurns / 4);
        p.quarterTurns = static_cast<int>(kindAndTurns % 4);
        t.pieces.push_back(p);
    }
    const std::int64_t stackCount = in.Bounded(static_cast<std::uint64_t>(cells));
    previous = 0;
    for (std::int64_t i = 0; i < stackCount && !in.Short() && !in.Damaged(); ++i) {
        Cell c;
        previous += UnZigZag(in.Bounded(2 * static_cast<std::uint64_t>(cells)));
        inside = readCell(previous, c) && inside;
        t.stacks.push_back(c);
    }
    if (in.Short() || in.Damaged() || !in.AtEnd()) return {std::nullopt, kDamaged};
    if (!inside) return {std::nullopt, kOutside};
    if (std::string bad = CheckTrack(t); !bad.empty()) return {std::nullopt, bad};
    return {std::move(t), {}};
}

}  // namespace share_code

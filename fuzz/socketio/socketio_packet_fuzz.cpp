// Feeds arbitrary bytes to the packet parsers the client runs on every received frame, and
// checks what they accept: a handshake within its bounds, an event that encodes and parses
// back, JSON that the writer turns into valid JSON again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/json/json_writer.h"
#include "codec/socketio/engineio_packet.h"
#include "codec/socketio/socketio_packet.h"

namespace {

namespace engineio = codec::engineio;
namespace sio = codec::socketio;

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

bool IsJson(const std::string& text) {
    return !nlohmann::ordered_json::parse(text, nullptr, false).is_discarded();
}

void CheckSocketIo(std::string_view text) {
    const auto parsed = sio::ParsePacket(text);
    if (!parsed) {
        Require(!parsed.error().empty());
        return;
    }
    const sio::Packet& packet = parsed.value();
    Require(!packet.nsp.empty());
    Require(IsJson(codec::json::Dump(packet.data)));
    if (packet.type != sio::PacketType::Event) return;

    const sio::Event event = sio::ToEvent(packet);
    Require(!sio::IsReservedEventName(event.name));
    // What we received, sent back the way the client sends: it must parse again.
    const std::string again =
        event.args.empty() ? sio::EncodeEvent(event.name) : sio::EncodeEvent(event.name, event.args[0]);
    const auto reparsed = sio::ParsePacket(again);
    Require(reparsed.ok());
    Require(sio::ToEvent(reparsed.value()).name == event.name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto frame = engineio::ParsePacket(text);
    if (frame) {
        const engineio::Packet& packet = frame.value();
        if (packet.type == engineio::PacketType::Open) {
            const auto handshake = engineio::ParseHandshake(packet.data);
            if (handshake) {
                Require(!handshake.value().sid.empty());
                Require(handshake.value().pingIntervalMs >= 0 &&
                        handshake.value().pingIntervalMs <= engineio::kMaxHandshakeMs);
                Require(handshake.value().pingTimeoutMs >= 0 &&
                        handshake.value().pingTimeoutMs <= engineio::kMaxHandshakeMs);
            }
        }
        if (packet.type == engineio::PacketType::Message) CheckSocketIo(packet.data);
    }
    // The whole input as a Socket.IO packet too, so the fuzzer need not find the "4" first.
    CheckSocketIo(text);

    // Any bytes become a valid JSON string.
    std::string quoted;
    codec::json::AppendString(quoted, text);
    Require(IsJson(quoted));
    return 0;
}

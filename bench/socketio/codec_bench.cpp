// Cost of the codec on the network thread (parsing what arrives) and on the main thread
// (encoding what is emitted).

#include <string>

#include <benchmark/benchmark.h>

#include "codec/json/json_writer.h"
#include "codec/socketio/engineio_packet.h"
#include "codec/socketio/socketio_packet.h"

namespace {

const std::string kServerSpawn =
    R"(42["serverSpawn",{"name":"CurveLeft","id":"obj-1234","position":{"x":0.3,"y":0.08,"z":-1.1},"rotation":{"y":270},"userid":"lv_VI97HAXpY6yYWAAAC"}])";

nlohmann::ordered_json Player(float i) {
    nlohmann::ordered_json position;
    position["x"] = 0.1f * i;
    position["y"] = 0.08f;
    position["z"] = -1.0f / 3.0f;
    nlohmann::ordered_json player;
    player["id"] = "";
    player["username"] = "";
    player["position"] = position;
    player["rotationy"] = 90.0f;
    player["ismove"] = 0;
    player["hp"] = 0;
    return player;
}

void BM_ParseEventFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto frame = codec::engineio::ParsePacket(kServerSpawn);
        auto packet = codec::socketio::ParsePacket(frame.value().data);
        auto event = codec::socketio::ToEvent(packet.value());
        benchmark::DoNotOptimize(event);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kServerSpawn.size()));
}
BENCHMARK(BM_ParseEventFrame);

void BM_EncodePlayerEvent(benchmark::State& state) {
    const auto player = Player(3);
    for (auto _ : state) {
        auto text = codec::socketio::EncodeEvent("updatePosition", player);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_EncodePlayerEvent);

// For comparison: nlohmann's own dump of the same payload (long float texts).
void BM_NlohmannDumpPlayer(benchmark::State& state) {
    const auto player = Player(3);
    for (auto _ : state) {
        auto text = player.dump();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_NlohmannDumpPlayer);

void BM_DumpPlayer(benchmark::State& state) {
    const auto player = Player(3);
    for (auto _ : state) {
        auto text = codec::json::Dump(player);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_DumpPlayer);

}  // namespace

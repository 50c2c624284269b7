#include "engine/services/device.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/services/data_folder.h"
#include "engine/services/log.h"

#ifndef GRIDRACER_VERSION
#define GRIDRACER_VERSION "1.0.0"
#endif

namespace engine {
namespace {
std::atomic<bool> quitFlag{false};
std::atomic<bool> indicator{false};
std::atomic<int> hapticCount{0};

std::string RandomHex(int bytes) {
    std::random_device device;
    std::ostringstream out;
    out << std::hex;
    for (int i = 0; i < bytes; ++i) out << ((device() >> 4) & 0xF) << (device() & 0xF);
    return out.str();
}
}  // namespace

std::string Device::deviceName() {
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) != 0) return "desktop";
    return host.data();
}

std::string Device::deviceUniqueIdentifier() {
    const auto file = UserDataFolder() / "device_id";
    {
        std::ifstream in(file);
        std::string id;
        if (in && std::getline(in, id) && id.size() == 32) return id;
    }
    const std::string id = RandomHex(16);
    std::ofstream out(file, std::ios::trunc);
    out << id << '\n';
    if (!out) Log::Line("Could not keep the device identifier in ", file.string());
    return id;
}

std::string Device::appVersion() { return GRIDRACER_VERSION; }

void Device::SetActivityIndicatorStyle(IndicatorStyle) {}
void Device::StartActivityIndicator() { indicator.store(true); }
void Device::StopActivityIndicator() { indicator.store(false); }
bool Device::activityIndicatorRunning() { return indicator.load(); }

void Device::Quit() { quitFlag.store(true); }
bool Device::quitRequested() { return quitFlag.load(); }
void Device::ResetQuitForTests() { quitFlag.store(false); }

void Haptics::Play(Impulse) { hapticCount.fetch_add(1); }
int Haptics::played() { return hapticCount.load(); }

}  // namespace engine

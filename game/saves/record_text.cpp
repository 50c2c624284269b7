#include "game/saves/record_text.h"

#include <cmath>

namespace record_text {

std::string Distance(float distance) {
    const double whole = std::round(static_cast<double>(distance));
    return std::to_string(static_cast<long long>(whole)) + "m";
}

std::string Size(const codec::nrbf::GamePlayData& info) { return std::to_string(info.sizexz) + "x" + std::to_string(info.sizey); }

}  // namespace record_text

#include "game/saves/record_text.h"

#include "codec/number_text/number_text.h"

namespace record_text {

std::string Distance(float distance) { return codec::FormatFixed(distance, 0) + "m"; }

std::string Size(const codec::nrbf::GamePlayData& info) { return std::to_string(info.sizexz) + "x" + std::to_string(info.sizey); }

}  // namespace record_text

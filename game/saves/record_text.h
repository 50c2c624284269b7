#pragma once

#include <string>

#include "codec/nrbf/record_classes.h"

// The texts a record is shown with, in the record list and on the command line.
namespace record_text {

// The distance as a whole number of metres, "{0:0}" then "m": "167m".
std::string Distance(float distance);
// The grid size: sizexz "x" sizey, "8x2".
std::string Size(const codec::nrbf::GamePlayData& info);

}  // namespace record_text

#pragma once

#include <string>
#include <vector>

#include "game/saves/save_time.h"

// Names of race records. A record is named after the minute it was saved in; a second record
// saved within the same minute gets "-2", a third "-3" and so on, so that no record's files
// are overwritten and the index names each record once.
namespace record_id {

// "record" followed by the time as HHmmMMddyyyy.
std::string ForTime(const save_time::DateTime& t);
// id when no listed record and no record file has it, else the first free id-2, id-3, ...
std::string Unique(const std::string& id, const std::vector<std::string>& taken);

}  // namespace record_id

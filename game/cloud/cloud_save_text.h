#pragma once

#include <optional>
#include <string>

// The cloud copy of the track saves: the stored collection without the screenshots.
namespace cloud_save_text {

// What an upload sends for the stored collection text: every save without its "img", as
// compact JSON. Empty when the text is not a JSON object whose members are all save objects.
std::optional<std::string> CloudCopy(const std::string& stored);

// Whether a downloaded text may replace the device's saves: a JSON object of save objects.
bool IsSaveCollection(const std::string& text);

// Number of saves in a collection text; 0 when it is not one.
int CountSaves(const std::string& text);

// Number of saves in the collection `cloud` whose id the collection `device` does not hold:
// what an upload from the device would lose. 0 when `cloud` is not a collection.
int CountMissingFrom(const std::string& cloud, const std::string& device);

}  // namespace cloud_save_text

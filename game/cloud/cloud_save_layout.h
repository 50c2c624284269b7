#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/cloud/firestore_value.h"

// How the cloud copy of the track saves lies in the player's documents. A copy that fits one
// document is the document "saveTrack" with the single field "text" (the form every version of
// the game reads). A larger copy is cut into parts, each the document
// "saveTrack/parts/{upload}-{index}" holding its slice of the text; "saveTrack" is written last
// and names the parts in its field "manifest", with an empty "text": a device that knows only
// the one-document form reads an empty copy, refuses it and keeps its saves.
namespace cloud_save_layout {

// The most bytes of text in one document: under Firestore's 1 MiB per document (a field value
// may hold 1 MiB - 89 bytes) with room for the other fields and the document's name.
inline constexpr std::size_t kDocumentTextLimit = 1'000'000;
// The collection of parts below "saveTrack".
inline constexpr const char* kPartsCollection = "parts";

// What "saveTrack" says about a copy in parts.
struct Manifest {
    // Names this upload's parts; a new one per upload.
    std::string upload;
    // Number of parts, and the length of the whole text in bytes.
    std::int64_t parts = 0;
    std::int64_t bytes = 0;
    // Number of saves in the copy.
    std::int64_t saves = 0;
};

// Cuts text into pieces of at most limit bytes, never inside a UTF-8 character.
std::vector<std::string> Split(std::string_view text, std::size_t limit = kDocumentTextLimit);

// The name of part index of an upload, within the parts collection.
std::string PartName(const std::string& upload, std::int64_t index);
// Whether a part's name belongs to that upload.
bool IsPartOf(std::string_view partName, const std::string& upload);

// The fields of "saveTrack" for a copy in parts, and back (nullopt: the one-document form).
net::FieldMap ManifestFields(const Manifest& manifest);
std::optional<Manifest> ReadManifest(const net::FieldMap& fields);

// The fields of one part, and its text when it belongs to the upload with that index.
net::FieldMap PartFields(const std::string& upload, std::int64_t index, std::string text);
std::optional<std::string> ReadPart(const net::FieldMap& fields, const std::string& upload, std::int64_t index);

// A new upload's name: random letters and digits.
std::string NewUploadName();

// The update time of a document ("2027-01-05T00:47:41.123456Z") in the device's local time as
// the save list writes times ("01/05/2027 01:47:41"); empty when it does not read.
std::string LocalTimeText(const std::string& updateTime);

}  // namespace cloud_save_layout

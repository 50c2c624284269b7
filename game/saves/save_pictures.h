#pragma once

#include <memory>
#include <string>

#include "engine/render/texture2d.h"

// Decoded pictures of track saves, kept for the process by their stored text: listing the
// saves again, or scrolling back to a card, decodes nothing.
namespace save_pictures {

// The picture of a save's "img" text; null (with the decoder's log line) when the text is not
// a base64 JPEG. A text that failed is not tried again.
std::shared_ptr<engine::Texture2D> Picture(const std::string& text);

}  // namespace save_pictures

#pragma once

#include <string>

#include <nlohmann/json.hpp>

// What the Share and Open code buttons do: the code of a track goes to the clipboard, and a
// code from the clipboard opens its track in the game scene as a new save. Both tell the
// player in a message popup what happened.
namespace share_actions {

// Copies the document's code to the clipboard. The popup's text: that it was copied, or why
// the track has no code.
std::string CopyCode(const nlohmann::ordered_json& document);

// Opens the code on the clipboard: its document goes to GameManager.saveDict and the game
// scene loads. A refused code opens nothing and stores nothing; the popup says why.
void OpenCodeFromClipboard();

}  // namespace share_actions

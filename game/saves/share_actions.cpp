#include "game/saves/share_actions.h"

#include "engine/services/clipboard.h"
#include "engine/services/log.h"
#include "game/saves/share_track.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "game/ui/game_message.h"

namespace share_actions {

namespace {

void Tell(const std::string& text) {
    if (GameMessage* messages = GameMessage::instance.Get()) messages->ShowMessage(text);
}

}  // namespace

std::string CopyCode(const nlohmann::ordered_json& document) {
    const share_track::CodeResult code = share_track::CodeOfDocument(document);
    std::string text;
    if (code.error.empty()) {
        engine::Clipboard::SetText(code.code);
        text = "Track code copied: paste it into Open code on the menu to race this track";
    } else {
        engine::Log::Line("Share codes: no code for this track: ", code.error);
        text = code.error;
    }
    Tell(text);
    return text;
}

void OpenCodeFromClipboard() {
    const std::string text = engine::Clipboard::GetText();
    if (text.empty()) {
        Tell("Copy a track code first, then press Open code");
        return;
    }
    share_track::DocumentResult opened = share_track::DocumentOfCode(text, GameUtils::SaveTrack);
    if (!opened.error.empty()) {
        engine::Log::Line("Share codes: the code on the clipboard was refused: ", opened.error);
        Tell(opened.error);
        return;
    }
    GameManager* app = GameManager::Instance.Get();
    if (!app) {
        engine::Log::Info("Share codes: no app state to open the track with");
        return;
    }
    app->saveDict = std::move(opened.document);
    app->LoadGameScene();
}

}  // namespace share_actions

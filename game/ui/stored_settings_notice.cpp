#include "game/ui/stored_settings_notice.h"

#include "engine/services/settings_store.h"
#include "game/ui/game_message.h"

void StoredSettingsNotice::Start() {
    GameMessage* messages = GameMessage::instance.Get();
    if (!messages) return;
    if (engine::SettingsStore::Default().TakeDamageNotice()) messages->ShowMessage(kText);
}

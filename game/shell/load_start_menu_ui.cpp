#include "game/shell/load_start_menu_ui.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/services/settings_store.h"
#include "game/shell/game_manager.h"
#include "game/shell/grid_size.h"

using namespace engine;

void LoadStartMenuUI::Start() {
    GameManager* manager = GameManager::Instance.Get();
    if (!manager) return;
    manager->LoadCurrentValueSize();
    if (clampWith) clampWith->text = "4 - " + std::to_string(manager->MaxSizeXZ());
    if (clampHeight) clampHeight->text = "1 - " + std::to_string(manager->MaxSizeY());
    if (texteditWidth && texteditWidth->placeholder) texteditWidth->placeholder->text = std::to_string(manager->CurrentXZ());
    if (texteditHeight && texteditHeight->placeholder) texteditHeight->placeholder->text = std::to_string(manager->CurrentY());
}

std::optional<int> LoadStartMenuUI::ParseInteger(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

int LoadStartMenuUI::ClampWidth(int entered, int maxSizeXZ) { return grid_size::Width(entered, maxSizeXZ); }

int LoadStartMenuUI::ClampHeight(int entered, int maxSizeY) { return grid_size::Levels(entered, maxSizeY); }

void LoadStartMenuUI::OnChangeEditWith() {
    ui::InputField* field = texteditWidth.Get();
    GameManager* manager = GameManager::Instance.Get();
    if (!field || !manager || field->text().empty()) return;
    const std::optional<int> entered = ParseInteger(field->text());
    if (!entered) return;  // the field keeps what was typed; nothing is stored
    const int v = ClampWidth(*entered, manager->MaxSizeXZ());
    field->SetText(std::to_string(v));
    // A field emptied later shows its placeholder: it must name the size in use.
    if (field->placeholder) field->placeholder->text = std::to_string(v);
    manager->SetCurrentXZ(v);
    SettingsStore::Default().SetInt("current_xz", v);
}

void LoadStartMenuUI::OnChangeEditHeight() {
    ui::InputField* field = texteditHeight.Get();
    GameManager* manager = GameManager::Instance.Get();
    if (!field || !manager || field->text().empty()) return;
    const std::optional<int> entered = ParseInteger(field->text());
    if (!entered) return;
    const int v = ClampHeight(*entered, manager->MaxSizeY());
    field->SetText(std::to_string(v));
    if (field->placeholder) field->placeholder->text = std::to_string(v);
    manager->SetCurrentY(v);
    SettingsStore::Default().SetInt("current_y", v);
}

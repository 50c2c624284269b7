#include "game/saves/record_command.h"

#include "engine/core/game_object.h"
#include "engine/services/log.h"
#include "game/saves/adapter_object.h"
#include "game/saves/record_files.h"
#include "game/saves/record_text.h"
#include "game/saves/save_system.h"
#include "game/shell/game_manager.h"

namespace record_command {

std::optional<std::string> RecordFinishedRace() {
    AdapterObject* adapter = AdapterObject::Instance.Get();
    const engine::GameObject* results = engine::GameObject::Find("ResultsPanel");
    if (!adapter || !results) return std::nullopt;
    if (GameManager* app = GameManager::Instance.Get()) {
        std::vector<std::string> ids;
        if (auto index = SaveSystem::LoadRecords()) ids = std::move(index->saverecordid);
        app->SetSaveRecordID(std::move(ids));
    }
    adapter->OnSaveRecord();
    adapter->OnClosePanelSave();
    if (adapter->savedRecordId.empty()) return std::nullopt;
    return adapter->savedRecordId;
}

std::string ReportLine(const std::optional<std::string>& id) {
    return id ? "recorded " + *id : std::string("nothing recorded: the race did not reach the results panel, or the record could not be written");
}

std::vector<std::string> ListLines() {
    std::vector<std::string> lines;
    const auto index = SaveSystem::LoadRecords();
    if (!index) return lines;
    for (auto it = index->saverecordid.rbegin(); it != index->saverecordid.rend(); ++it) {
        if (!record_files::IsValidRecordId(*it)) {
            engine::Log::Line("Record list: index entry \"", *it, "\" skipped, it is not a record name");
            continue;
        }
        const auto info = SaveSystem::LoadInfoRecord(*it);
        if (!info) continue;
        lines.push_back(*it + "\t" + info->daytime + "\t" + record_text::Distance(info->distance) + "\t" + record_text::Size(*info));
    }
    return lines;
}

}  // namespace record_command

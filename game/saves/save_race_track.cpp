#include "game/saves/save_race_track.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/math/quaternion.h"
#include "engine/services/log.h"
#include "game/build/grid_build.h"
#include "game/build/id_game_object.h"
#include "game/build/inventory_game.h"
#include "game/build/remove_track.h"
#include "game/race/control_game_ui.h"
#include "game/race/player_car_status.h"
#include "game/race/start_point.h"
#include "game/saves/adapter_object.h"
#include "game/saves/read_screen.h"
#include "game/saves/save_collection.h"
#include "game/saves/save_time.h"
#include "game/shell/game_float.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "game/ui/game_message.h"

using nlohmann::ordered_json;
using engine::Log;
using engine::Vector3;

namespace {

// The side of a saved picture.
constexpr int kPictureSize = 256;
// Removals every save made in a room is written with.
constexpr int kOnlineRemoveLength = 10;

std::optional<std::int32_t> IntMember(const ordered_json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_number_integer()) {
        const auto wide = it->get<long long>();
        if (it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<std::int32_t>::max())) {
            return std::nullopt;
        }
        if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
        return static_cast<std::int32_t>(wide);
    }
    return std::nullopt;
}

const std::string* StringMember(const ordered_json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return nullptr;
    return it->get_ptr<const std::string*>();
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        pieces.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return pieces;
        from = at + 1;
    }
}

// A whole number with optional blanks around it and an optional sign.
std::optional<int> ParseInt(std::string piece) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!piece.empty() && blank(piece.front())) piece.erase(piece.begin());
    while (!piece.empty() && blank(piece.back())) piece.pop_back();
    if (!piece.empty() && piece.front() == '+') piece.erase(piece.begin());
    int value = 0;
    const char* end = piece.data() + piece.size();
    const auto [ptr, ec] = std::from_chars(piece.data(), end, value);
    if (piece.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// A member name that is a decimal index without leading zeros.
std::optional<std::size_t> IndexName(const std::string& name) {
    if (name.empty() || name.size() > 9 || (name.size() > 1 && name.front() == '0')) return std::nullopt;
    std::size_t value = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

// The entries of "track" or "stack" in index order. Members not named by an index, and
// entries that are not an object with a six-number "transform" (and an integer "id" when
// needId), are skipped with a log line.
using Entry = SaveEntry;

std::vector<Entry> ReadEntries(const ordered_json& list, const char* what, bool needId) {
    std::map<std::size_t, const ordered_json*> byIndex;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (const auto index = IndexName(it.key())) {
            byIndex.emplace(*index, &it.value());
        } else {
            Log::Line("Track saves: \"", what, "\" member \"", it.key(), "\" is not an index; skipped");
        }
    }
    std::vector<Entry> entries;
    std::size_t expected = 0;
    for (const auto& [index, value] : byIndex) {
        if (index != expected) Log::Line("Track saves: \"", what, "\" has no entry ", expected, " before ", index, "; read on in order");
        expected = index + 1;
        Entry entry;
        const std::string* transform = value->is_object() ? StringMember(*value, "transform") : nullptr;
        const auto id = value->is_object() ? IntMember(*value, "id") : std::nullopt;
        const auto numbers = transform ? SaveRaceTrack::ParseFloats(*transform, 6) : std::nullopt;
        if (!numbers || (needId && !id)) {
            Log::Line("Track saves: \"", what, "\" entry ", index, " is not an object entry; skipped");
            continue;
        }
        entry.id = id.value_or(0);
        std::copy_n(numbers->begin(), 6, entry.t.begin());
        entries.push_back(entry);
    }
    return entries;
}

using LoadPlan = SavePlan;

// Fills the plan; the text of the first missing or unusable member otherwise.
std::optional<std::string> ReadPlan(const ordered_json& doc, LoadPlan& plan) {
    if (!doc.is_object()) return std::string("the document is not an object");
    const std::string* id = StringMember(doc, "id");
    if (!id) return std::string("\"id\"");
    plan.id = *id;
    const std::string* rot = StringMember(doc, "rot");
    if (!rot) return std::string("\"rot\"");
    try {
        plan.rot = GameFloat::GetVector3Float(*rot);
        const std::string* distance = StringMember(doc, "distance");
        if (!distance) return std::string("\"distance\"");
        plan.distance = GameFloat::GetFloat(*distance);
    } catch (const std::exception&) {
        return std::string("\"rot\" or \"distance\"");
    }
    const auto data = doc.find("data");
    if (data == doc.end() || !data->is_object()) return std::string("\"data\"");
    const GameManager* app = GameManager::Instance.Get();
    const int maxXZ = app ? app->MaxSizeXZ() : 20;
    const int maxY = app ? app->MaxSizeY() : 3;
    const auto sizexz = IntMember(*data, "sizexz");
    if (!sizexz || *sizexz < 1 || *sizexz > maxXZ) return std::string("\"sizexz\"");
    const auto sizey = IntMember(*data, "sizey");
    if (!sizey || *sizey < 1 || *sizey > maxY) return std::string("\"sizey\"");
    const auto playerid = IntMember(*data, "playerid");
    if (!playerid || *playerid < 0 || *playerid > 1) return std::string("\"playerid\"");
    const std::string* inventory = StringMember(*data, "inventory");
    if (!inventory) return std::string("\"inventory\"");
    const auto randomLength = IntMember(*data, "randomLength");
    if (!randomLength) return std::string("\"randomLength\"");
    const auto removeLength = IntMember(*data, "removeLength");
    if (!removeLength) return std::string("\"removeLength\"");
    const auto track = doc.find("track");
    if (track == doc.end() || !track->is_object()) return std::string("\"track\"");
    plan.sizexz = *sizexz;
    plan.sizey = *sizey;
    plan.playerid = *playerid;
    plan.randomLength = *randomLength;
    plan.removeLength = *removeLength;

    const std::vector<std::string> pieces = Split(*inventory, ',');
    std::array<int, 3> offer{};
    bool offerRead = pieces.size() >= 3;
    for (std::size_t i = 0; offerRead && i < 3; ++i) {
        const auto value = ParseInt(pieces[i]);
        if (value) offer[i] = *value;
        offerRead = offerRead && value.has_value();
    }
    if (offerRead) plan.inventory = offer;
    else Log::Line("Track saves: \"inventory\" \"", *inventory, "\" does not hold three numbers; the supply draws a new three");

    plan.track = ReadEntries(*track, "track", true);
    const auto stack = doc.find("stack");
    if (stack != doc.end()) {
        if (stack->is_object()) plan.stack = ReadEntries(*stack, "stack", false);
        else Log::Info("Track saves: \"stack\" is not an object; no stacks restored");
    }
    return std::nullopt;
}

bool Finite(const std::array<float, 6>& t) {
    for (float v : t) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

}  // namespace

void SaveRaceTrack::Awake() { instance = this; }

void SaveRaceTrack::Start() { saveKey = GameUtils::SaveTrack; }

SaveIdentity SaveRaceTrack::NewIdentity(const std::string& key, const std::set<std::string>& issued) {
    const std::string base = save_time::SaveIdText(save_time::Now());
    const save_collection::Stored stored = save_collection::Read(key);
    const auto taken = [&](const std::string& id) {
        return issued.count(id) > 0 || (stored.collection && stored.collection->contains(id));
    };
    SaveIdentity identity;
    identity.id = base;
    for (int n = 2; taken(identity.id); ++n) identity.id = base + "-" + std::to_string(n);
    const float x = engine::Random::Range(-20.0f, 10.0f);
    const float y = engine::Random::Range(0.0f, 360.0f);
    identity.rot = Vector3(x, y, 0.0f);
    identity.distance = engine::Random::Range(2.5f, 3.5f);
    return identity;
}

void SaveRaceTrack::NewSave() {
    SaveIdentity identity = NewIdentity(saveKey, issuedIds_);
    issuedIds_.insert(identity.id);
    saveId_ = std::move(identity.id);
    saveRot_ = identity.rot;
    saveDistance_ = identity.distance;
}

std::optional<std::string> SaveRaceTrack::ReadPlan(const ordered_json& saveDict, SavePlan& plan) {
    return ::ReadPlan(saveDict, plan);
}

std::string SaveRaceTrack::TransformText(const GameObjectData& data) {
    return GameFloat::GetArrayString(",", std::vector<float>(data.objecttransform.begin(), data.objecttransform.end()));
}

ordered_json SaveRaceTrack::ObjectEntry(const GameObjectData& data) {
    ordered_json entry = ordered_json::object();
    entry["id"] = data.id;
    entry["transform"] = TransformText(data);
    return entry;
}

std::optional<std::vector<float>> SaveRaceTrack::ParseFloats(const std::string& text, std::size_t count) {
    std::vector<float> values;
    try {
        values = GameFloat::GetArrayFloat(Split(text, ','));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (values.size() < count) return std::nullopt;
    return values;
}

ordered_json SaveRaceTrack::BuildDocument() {
    GridBuild* grid = GridBuild::Instance.Get();
    InventoryGame* supply = InventoryGame::Instance.Get();
    const GameManager* app = GameManager::Instance.Get();

    ordered_json track = ordered_json::object();
    if (AdapterObject* adapter = AdapterObject::Instance.Get()) {
        const std::vector<GameObjectData>& list = adapter->GetListObject();
        for (std::size_t j = 0; j < list.size(); ++j) track[std::to_string(j)] = ObjectEntry(list[j]);
    }

    ordered_json stack = ordered_json::object();
    if (engine::Transform* stacks = grid ? grid->StackContainer() : nullptr) {
        std::size_t written = 0;
        for (std::size_t i = 0; i < stacks->childCount(); ++i) {
            // Keys stay 0..n-1 even if something without an id ever lands in the container.
            if (auto* id = stacks->GetChild(i)->gameObject().GetComponent<IdGameObject>()) {
                stack[std::to_string(written++)] = ObjectEntry(id->GetObjectSaveData());
            }
        }
    }

    const save_time::DateTime now = save_time::Now();
    ordered_json data = ordered_json::object();
    data["daytime"] = save_time::DayTimeText(now);
    float distance = 0.0f;
    if (ControlGameUI* race = ControlGameUI::Instance.Get()) {
        if (auto* status = race->GetComponent<PlayerCarStatus>()) distance = status->distance;
    }
    data["distance"] = GameFloat::GetString(distance);
    const StartPoint* start = StartPoint::Instance.Get();
    data["playerid"] = start ? start->playerId : 0;
    data["sizexz"] = app ? app->CurrentXZ() : (grid ? grid->WidthCells() : 0);
    data["sizey"] = app ? app->CurrentY() : (grid ? grid->LevelsChosen() : 0);
    const std::array<int, 3> offer = supply ? supply->randomItemsIndex : std::array<int, 3>{0, 0, 0};
    data["inventory"] = std::to_string(offer[0]) + "," + std::to_string(offer[1]) + "," + std::to_string(offer[2]);
    data["randomLength"] = supply ? supply->GetRandomLength() : 0;
    if (supply && supply->isOnline) {
        NewSave();
        data["removeLength"] = kOnlineRemoveLength;
    } else {
        const RemoveTrack* remover = supply ? supply->GetRemoveTrack() : nullptr;
        data["removeLength"] = remover ? remover->GetRemoveLength() : kOnlineRemoveLength;
    }

    ordered_json doc = ordered_json::object();
    doc["data"] = std::move(data);
    doc["track"] = std::move(track);
    doc["stack"] = std::move(stack);
    doc["time"] = save_time::TimeText(now);
    doc["id"] = saveId_;
    doc["rot"] = GameFloat::GetVector3String(saveRot_);
    doc["distance"] = GameFloat::GetString(saveDistance_);
    return doc;
}

void SaveRaceTrack::SaveGame() {
    ordered_json doc = BuildDocument();
    engine::Ref<engine::GameObject> canvas = canvasUI;
    if (engine::GameObject* ui = canvas.Get()) ui->SetActive(false);
    ++pendingSaves_;
    engine::Ref<SaveRaceTrack> self(this);
    auto done = [self, canvas, doc = std::move(doc)](std::shared_ptr<engine::Texture2D> picture) mutable {
        if (engine::GameObject* ui = canvas.Get()) ui->SetActive(true);
        SaveRaceTrack* live = self.Get();
        if (!live) return;
        --live->pendingSaves_;
        if (picture) {
            const std::string text = ReadScreen::TextureToString(*ReadScreen::ScaleTexture(*picture, kPictureSize, kPictureSize));
            if (!text.empty()) doc["img"] = text;
        }
        live->Save(doc);
        // The player sees the save went through.
        if (GameMessage* messages = GameMessage::instance.Get()) messages->ShowMessage("Saved");
    };
    if (ReadScreen* reader = GetComponent<ReadScreen>()) {
        reader->StartCoroutine(reader->CaptureScreen(std::move(done)));
    } else {
        done(nullptr);
    }
}

void SaveRaceTrack::Save(const ordered_json& saveDict) {
    // The document names the save it belongs to: a room save whose picture was still being
    // taken when the next save began keeps its own id.
    const std::string* named = saveDict.is_object() ? StringMember(saveDict, "id") : nullptr;
    const std::string id = named ? *named : saveId_;
    const save_collection::Stored stored = save_collection::Read(saveKey);
    // Every save that reads goes on, also from a text that does not read whole.
    ordered_json collection = stored.collection ? *stored.collection : ordered_json::object();
    collection[id] = saveDict;
    save_collection::WriteOver(saveKey, stored, collection);
}

bool SaveRaceTrack::LoadGame(const ordered_json& saveDict) {
    LoadPlan plan;
    if (const auto missing = ReadPlan(saveDict, plan)) {
        Log::Line("Track saves: cannot open the save, ", *missing, " is missing or unusable; a new game starts instead");
        return false;
    }
    GridBuild* grid = GridBuild::Instance.Get();
    if (!grid) {
        Log::Info("Track saves: no build grid in this scene; the save is not opened");
        return false;
    }

    // 1. The identity: saving again overwrites this save in place.
    saveId_ = plan.id;
    saveRot_ = plan.rot;
    saveDistance_ = plan.distance;

    // 2. The grid.
    if (GameManager* app = GameManager::Instance.Get()) {
        app->SetCurrentXZ(plan.sizexz);
        app->SetCurrentY(plan.sizey);
    }
    grid->CreateGrid(plan.sizexz, plan.sizey);

    // 3. Pieces and gates; an id outside the catalogue is dropped.
    for (const Entry& entry : plan.track) {
        const SaveTemplate* found = nullptr;
        for (const SaveTemplate& candidate : objGameIds) {
            if (candidate.id == entry.id && candidate.prefab) {
                found = &candidate;
                break;
            }
        }
        if (!found) continue;
        if (!Finite(entry.t)) {
            Log::Line("Track saves: a \"track\" entry of id ", entry.id, " is not a finite place; skipped");
            continue;
        }
        grid->SetTrackObject(*found->prefab, Vector3(entry.t[0], entry.t[1], entry.t[2]),
                             engine::Quaternion::Euler(entry.t[3], entry.t[4], entry.t[5]));
    }

    // 4. The cars on the start gate.
    if (StartPoint* start = StartPoint::Instance.Get()) start->SpawnPlayerById(plan.playerid);
    else Log::Info("Track saves: the save has no start gate with cars; the track opens without cars");

    // 5. and 6. The supply and both counters.
    InventoryGame* supply = InventoryGame::Instance.Get();
    if (supply) {
        if (plan.inventory) supply->SetItemActive((*plan.inventory)[0], (*plan.inventory)[1], (*plan.inventory)[2]);
        else supply->SpawnRandomItem();
        supply->SetRandomLength(plan.randomLength);
        if (RemoveTrack* remover = supply->GetRemoveTrack()) remover->SetRemoveLength(plan.removeLength);
    }

    // 7. The stacks, snapped to their cells.
    if (stackObj) {
        engine::Transform* container = grid->StackContainer();
        for (const Entry& entry : plan.stack) {
            if (!Finite(entry.t)) continue;
            const Vector3 at = grid->GetNearestPointOnGrid(Vector3(entry.t[0], entry.t[1], entry.t[2]));
            engine::Instantiate(*stackObj, container, at, engine::Quaternion::Euler(entry.t[3], entry.t[4], entry.t[5]));
        }
    }
    return true;
}

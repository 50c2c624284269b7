/*
 * Keeps the signed-in account tied to one device and reads and writes its cloud documents.
 * Connecting sets the database pointer and the path prefixes first, because the other operations
 * test Connected() before they touch a path. The login record is then written, and a watch on that
 * same record starts once the write has succeeded; a snapshot naming another device signs this one
 * out. Replies arrive through callbacks that hold a weak Ref to the manager, so each looks it up
 * again before using it.
 */
#include "game/cloud/firestore_manager.h"

#include <ctime>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/services/device.h"
#include "engine/services/log.h"
#include "game/cloud/cloud_services.h"
#include "game/cloud/firebase_auth.h"
#include "game/cloud/match_counter.h"
#include "game/cloud/version_compare.h"
#include "game/ui/game_message.h"
#include "game/ui/message_panel.h"

using engine::Ref;
using net::FieldMap;

namespace {

std::chrono::system_clock::time_point Now() {
    return FirestoreManager::clock ? FirestoreManager::clock() : std::chrono::system_clock::now();
}

// gmtime_r fills the caller's own struct, where gmtime would hand out a static buffer shared by
// the whole process.
std::tm UtcParts(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return parts;
}

// The login time as the desktop writes a general date and time: "12/24/2026 11:48:08".
std::string DateLoginText() {
    const std::tm parts = UtcParts(Now());
    // The text takes 19 characters and a terminator, so 32 bytes leave room; strftime leaves the
    // buffer undefined when the result does not fit.
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &parts);
    return text;
}

}  // namespace

void FirestoreManager::Awake() {
    // The newest manager wins: an older one (from an earlier menu) goes with its watch.
    if (FirestoreManager* older = instance.Get(); older && older != this) engine::Destroy(&older->gameObject());
    // The hooks below capture nothing and look the manager up through instance at each call, so
    // they keep working after a newer manager takes over and do nothing when there is none.
    instance = this;
    // Sign-in reaches whichever manager is live through these.
    FirebaseAuth::cloudStore.connect = [] {
        if (FirestoreManager* manager = instance.Get()) manager->ConnectCloudStore();
    };
    FirebaseAuth::cloudStore.disconnect = [] {
        if (FirestoreManager* manager = instance.Get()) manager->Disconnect();
    };
    // A version set before Awake is kept; the device's own fills in only an empty one.
    if (appVersion.empty()) appVersion = engine::Device::appVersion();
}

// The watch must end here, while firestore is still at hand. instance is cleared only if it still
// names this manager: when a newer one has replaced it, clearing would unhook the live manager.
void FirestoreManager::OnDestroy() {
    StopWatch();
    if (instance.Get() == this) instance = nullptr;
}

// This text is both stored as the day of the match counter and searched for in the stored day, so
// a change of format would make each stored day look like a past one and restart its count.
std::string FirestoreManager::GetDayNowString() {
    const std::tm parts = UtcParts(Now());
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

void FirestoreManager::ConnectCloudStore() {
    FirebaseAuth* auth = FirebaseAuth::instance.Get();
    if (!auth || !auth->user) return;
    Connect(auth->user->userId);
}

// The store belongs to CloudServices; this class only borrows the pointer and never deletes it.
// firestore and userRef must be set before SetDataLogin and ReadVersion, which both give up when
// Connected() is false. With no services or an empty userId nothing is changed and written gets
// false.
void FirestoreManager::Connect(const std::string& userId, std::function<void(bool)> written) {
    CloudServices* services = CloudServices::Get();
    if (!services || userId.empty()) {
        if (written) written(false);
        return;
    }
    firestore = &services->store();
    userRef = "users/" + userId;
    publicRef = "public";
    SetDataLogin(std::move(written));
    ReadVersion();
    engine::DontDestroyOnLoad(gameObject());
}

void FirestoreManager::SetDataLogin(std::function<void(bool)> written) {
    if (!Connected()) {
        if (written) written(false);
        return;
    }
    // The identifier is kept before the write goes out, because OnLoginSnapshot compares each
    // snapshot with it.
    deviceId_ = engine::Device::deviceUniqueIdentifier();
    const FieldMap login{{"DateLogin", DateLoginText()},
                         {"DeviceLogin", engine::Device::deviceName()},
                         {"DeviceID", deviceId_}};
    const std::string path = userRef + "/Documents/LoginInfo";
    // The watch waits for a successful write. Started earlier, it could first report the record of
    // the device used before and sign this one out at once. The caller's callback runs before the
    // manager is looked up, so a manager it destroys or disconnects gets no watch.
    firestore->Set(path, login, [self = Ref<FirestoreManager>(this), path, written](const net::WriteResult& result) {
        if (written) written(result.ok);
        FirestoreManager* live = self.Get();
        if (!live || !result.ok || !live->Connected()) return;
        // One watch per manager: a new connection replaces the one before.
        live->StopWatch();
        live->watch_ = live->firestore->Watch(path, [self](const net::DocumentSnapshot& snapshot) {
            if (FirestoreManager* manager = self.Get()) manager->OnLoginSnapshot(snapshot);
        });
    });
}

// A missing record, a missing "DeviceID" or one that cannot be read as text is ignored, so
// incomplete data does not log the player out. The stored text only has to contain this device's
// identifier: with "abc" here, "abc" keeps the session and "xyz" ends it.
void FirestoreManager::OnLoginSnapshot(const net::DocumentSnapshot& snapshot) {
    if (!snapshot.exists) return;
    auto field = snapshot.fields.find("DeviceID");
    if (field == snapshot.fields.end()) return;
    const auto device = match_counter::FieldText(field->second);
    if (!device || device->find(deviceId_) != std::string::npos) return;
    engine::Log::Info("Account signed in on another device; signing out here");
    // The watch stops before the log-out, so that further changes to the record do not start a
    // second one.
    StopWatch();
    FirebaseAuth::pendingMessage = FirebaseAuth::kTakenOverMessage;
    // Outside the menu there is no sign-in manager; the device still lets go of the account,
    // or its next menu would sign in again and take the account back from the other device.
    if (FirebaseAuth* auth = FirebaseAuth::instance.Get()) auth->LogOut();
    else FirebaseAuth::SignOutOutsideMenu();
}

// Zero marks "no watch", which makes repeated calls harmless. The id means something only to the
// client that issued it, so firestore must not be cleared or replaced while a watch runs.
void FirestoreManager::StopWatch() {
    if (watch_ != 0 && firestore) firestore->StopWatch(watch_);
    watch_ = 0;
}

// The watch goes first because StopWatch needs the pointer that the next line clears. publicRef
// stays, yet public reads stop as well, since they also require Connected().
void FirestoreManager::Disconnect() {
    StopWatch();
    firestore = nullptr;
    userRef.clear();
}

// An empty callback is replaced by one that does nothing, so the paths below can call it without a
// test.
void FirestoreManager::ReadVersion(std::function<void(bool shown)> checked) {
    if (!checked) checked = [](bool) {};
    if (!Connected()) return checked(false);
    firestore->Get(publicRef + "/Game", [self = Ref<FirestoreManager>(this), checked](const net::ReadResult& result) {
        // Every failure ends the check quietly: no document, no field, a text that is not a version.
        FirestoreManager* live = self.Get();
        if (!live || result.status != net::ReadResult::Status::Found) return checked(false);
        auto field = result.document.fields.find("minversion");
        if (field == result.document.fields.end()) return checked(false);
        // FieldText also accepts a minimum stored as a number: 2 is compared as "2".
        const auto minimum = match_counter::FieldText(field->second);
        if (!minimum) return checked(false);
        // A negative order means this app is older than the minimum. An equal or newer version, or
        // a pair that cannot be compared, ends without the popup.
        const auto order = version_compare::Compare(live->appVersion, *minimum);
        if (!order || *order >= 0) return checked(false);
        GameMessage* messages = GameMessage::instance.Get();
        // Without a message service there is no panel, and checked then gets false although the
        // app is too old.
        MessagePanel* panel = messages ? messages->ShowMessage("Please update to newer version!") : nullptr;
        if (panel) panel->AddBtnListener([] { engine::Device::Quit(); });
        checked(panel != nullptr);
    });
}

// Reads the whole document, lets match_counter raise the counts and writes the whole document
// back, so fields other than "Match" travel along unchanged.
void FirestoreManager::PushMatchPlayed(std::function<void(bool)> callback) {
    if (!callback) callback = [](bool) {};
    if (!Connected()) return callback(false);
    const std::string path = userRef + "/Documents/User";
    firestore->Get(path, [self = Ref<FirestoreManager>(this), path, callback](const net::ReadResult& read) {
        FirestoreManager* live = self.Get();
        // A failed read must not pass for a missing document: counting would start from an empty
        // map, and the write would put a count of 1 over the real totals.
        if (!live || !live->Connected() || read.status == net::ReadResult::Status::Failed) return callback(false);
        FieldMap document = read.status == net::ReadResult::Status::Found ? read.document.fields : FieldMap{};
        // An empty result means the stored counts have an unexpected shape; nothing is written and
        // the document stays as it was.
        auto counted = match_counter::CountMatch(std::move(document), GetDayNowString());
        if (!counted) return callback(false);
        live->firestore->Set(path, *counted, [callback](const net::WriteResult& write) { callback(write.ok); });
    });
}

void FirestoreManager::SetUserString(const std::string& key, const std::string& content, std::function<void(bool)> callback) {
    if (!callback) callback = [](bool) {};
    if (!Connected()) return callback(false);
    firestore->Set(userRef + "/Documents/" + key, FieldMap{{"text", content}},
                   [callback](const net::WriteResult& result) { callback(result.ok); });
}

void FirestoreManager::GetUserString(const std::string& key, std::function<void(const std::string&)> callback) {
    // When not connected this path lacks its user part, but ReadText returns before using it.
    ReadText(userRef + "/Documents/" + key, std::move(callback));
}

void FirestoreManager::GetPublicString(const std::string& key, std::function<void(const std::string&)> callback) {
    ReadText(publicRef + "/" + key, std::move(callback));
}

// Shared by the player and public reads. Without a callback no request is sent, as nobody could
// receive the text.
void FirestoreManager::ReadText(const std::string& path, std::function<void(const std::string&)> callback) {
    if (!callback) return;
    if (!Connected()) return callback(std::string());
    firestore->Get(path, [callback](const net::ReadResult& result) {
        if (result.status != net::ReadResult::Status::Found) return callback(std::string());
        auto field = result.document.fields.find("text");
        // Only a real string counts here; a number or flag gives the empty text, unlike in
        // FieldText. The caller cannot tell a stored empty text from a missing one.
        const std::string* text = field == result.document.fields.end() ? nullptr : field->second.AsString();
        callback(text ? *text : std::string());
    });
}

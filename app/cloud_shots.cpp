#include "app/cloud_shots.h"

#include <memory>

#include "engine/core/main_thread_queue.h"
#include "engine/render/texture2d.h"
#include "game/cloud/firebase_auth.h"
#include "game/cloud/firestore_manager.h"
#include "game/cloud/save_to_cloud.h"
#include "game/ui/game_message.h"
#include "net/cloud/firestore_client.h"

namespace cloud_shots {

const char* Name(Look look) {
    switch (look) {
        case Look::Panel: return "cloud";
        case Look::Progress: return "cloud_progress";
        case Look::DownloadQuestion: return "cloud_download_question";
        case Look::UploadQuestion: return "cloud_upload_question";
        case Look::EmptyCopy: return "cloud_empty";
        case Look::Unreachable: return "cloud_unreachable";
        case Look::GuestLogOut: return "cloud_guest_log_out";
    }
    return "cloud";
}

namespace {

SaveToCloud* Panel() {
    engine::GameObject* object = engine::GameObject::Find("Cloud");
    return object ? object->GetComponent<SaveToCloud>() : nullptr;
}

void Tell(const char* text) {
    if (GameMessage* messages = GameMessage::instance.Get()) messages->ShowMessage(text);
}

void SignIn(bool guest) {
    FirebaseAuth* auth = FirebaseAuth::instance.Get();
    FirestoreManager* manager = FirestoreManager::instance.Get();
    if (!auth || !manager) return;
    net::AuthUser user;
    user.userId = "screenshot";
    user.displayName = guest ? "" : "Racer";
    user.providerId = guest ? "anonymous" : "google.com";
    auth->user = user;
    auth->IsSignIn();
    // This build may have no cloud project; the staged look is that of one that has.
    if (engine::GameObject* note = auth->textNotSetUp.Get()) note->SetActive(false);

    if (guest) return;
    // A round orange picture stands in for the account's.
    auto picture = std::make_shared<engine::Texture2D>(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const float dx = static_cast<float>(x) - 15.5f;
            const float dy = static_cast<float>(y) - 15.5f;
            picture->SetPixel(x, y, dx * dx + dy * dy < 240.0f ? engine::Color(1.0f, 0.62f, 0.12f, 1.0f) : engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
        }
    }
    auth->userSprite = picture;
    if (engine::ui::Image* image = auth->imageUser.Get()) {
        image->sprite = picture;
        image->color = engine::Color::white();
        image->gameObject().SetActive(true);
    }

}

}  // namespace

void Stage(Look look) {
    const bool guest = look == Look::GuestLogOut;
    SignIn(guest);
    // Looks connected, so the cloud save button shows; nothing is sent.
    FirestoreManager* manager = FirestoreManager::instance.Get();
    if (!manager) return;
    static net::FirestoreClient offline(net::CloudSettings{}, engine::MainThreadQueue::Main(), {});
    manager->firestore = &offline;
    manager->userRef = "users/screenshot";
    SaveToCloud* panel = Panel();
    if (!panel) return;
    panel->Update();
    if (guest) {
        if (FirebaseAuth* auth = FirebaseAuth::instance.Get()) auth->OnButtonLogOut();
        return;
    }
    panel->OnButtonOpen();
    switch (look) {
        case Look::Progress: panel->Progress("Uploading", 5, 14); break;
        case Look::DownloadQuestion:
            panel->Ask("The cloud copy holds 500 tracks from 01/04/2027 21:12:05; replace the 3 tracks on this device?", [] {});
            break;
        case Look::UploadQuestion:
            panel->Ask("The cloud copy holds 2 tracks that this device does not have; replace the cloud copy with the 3 tracks on this device?",
                       [] {});
            break;
        case Look::EmptyCopy: Tell(SaveToCloud::kCloudEmpty); break;
        case Look::Unreachable: Tell(SaveToCloud::kUnreachable); break;
        default: break;
    }
}

}  // namespace cloud_shots

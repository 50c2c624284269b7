#include "app/cloud_shots.h"

#include <memory>

#include "engine/core/main_thread_queue.h"
#include "engine/render/texture2d.h"
#include "game/cloud/firebase_auth.h"
#include "game/cloud/firestore_manager.h"
#include "game/cloud/save_to_cloud.h"
#include "net/cloud/firestore_client.h"

namespace cloud_shots {

void ShowSignedInWithCloudPanel() {
    FirebaseAuth* auth = FirebaseAuth::instance.Get();
    FirestoreManager* manager = FirestoreManager::instance.Get();
    if (!auth || !manager) return;
    net::AuthUser user;
    user.userId = "screenshot";
    user.displayName = "Racer";
    user.providerId = "google.com";
    auth->user = user;
    auth->IsSignIn();
    // This build may have no cloud project; the staged look is that of one that has.
    if (engine::GameObject* note = auth->textNotSetUp.Get()) note->SetActive(false);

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

    // Looks connected, so the cloud save button shows; nothing is sent.
    static net::FirestoreClient offline(net::CloudSettings{}, engine::MainThreadQueue::Main(), {});
    manager->firestore = &offline;
    manager->userRef = "users/screenshot";
    for (engine::GameObject* object : {engine::GameObject::Find("Cloud")}) {
        if (SaveToCloud* panel = object ? object->GetComponent<SaveToCloud>() : nullptr) {
            panel->Update();
            panel->OnButtonOpen();
        }
    }
}

}  // namespace cloud_shots

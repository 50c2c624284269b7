#include "game/scenes/cloud_area.h"

#include <string>

#include "engine/core/game_object.h"
#include "game/cloud/firebase_auth.h"
#include "game/cloud/firestore_manager.h"
#include "game/cloud/save_to_cloud.h"
#include "game/saves/scroll_content_save.h"
#include "game/ui/scene_widgets.h"

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;
using namespace scene_widgets;

namespace cloud_area {

namespace {

constexpr Color kGoogleBlue{0.26f, 0.52f, 0.96f, 1.0f};
constexpr Color kGoogleBlueDark{0.18f, 0.40f, 0.80f, 1.0f};

// A flat rounded button on one object, so that hiding the object hides all of it.
ui::Button& RoundButton(GameObject& parent, const std::string& name, const Place& place, const Color& face, const std::string& caption,
                       int fontSize, const Color& captionColor = Color::white()) {
    GameObject& object = Placed(parent, name, place);
    Panel(object, face, place.size.y * 0.3f);
    auto& button = object.AddComponent<ui::Button>();
    Label(object, "Label", caption, fontSize, captionColor, ui::TextAnchor::MiddleCenter, true);
    AddClickSound(button);
    return button;
}

// A card over a dimmed screen, hidden; returns the card.
GameObject& DialogCard(GameObject& canvas, const std::string& name, float height, GameObject*& screen) {
    GameObject& dim = Filling(canvas, name);
    Panel(dim, palette::kDim);
    GameObject& card = Placed(dim, "Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, height}});
    Panel(card, palette::kCard, 48.0f);
    dim.SetActive(false);
    screen = &dim;
    return card;
}

}  // namespace

void Build(GameObject& signInArea, GameObject& canvas, ScrollContentSave& saves) {
    GameObject& managers = Child(canvas, "Cloud");
    auto& auth = managers.AddComponent<FirebaseAuth>();
    GameObject::Create("FirestoreManager").AddComponent<FirestoreManager>();

    // Signed out: the two sign-in buttons (the Apple one stays hidden on this platform).
    GameObject& login = Filling(signInArea, "PanelLogin");
    auth.panelLogin = &login;
    auth.btnGuest = &RaisedButton(login, "BtnGuest", {{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 5.0f}, {215.0f, 100.0f}}, palette::kApply,
                                  palette::kApplyDark, "Guest", 40);
    auth.btnGG = &RaisedButton(login, "BtnGoogle", {{1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 5.0f}, {215.0f, 100.0f}}, kGoogleBlue,
                               kGoogleBlueDark, "Google", 40);
    auth.btnApple = &RoundButton(login, "BtnApple", {{0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, -10.0f}, {460.0f, 90.0f}}, palette::kInk,
                                "Sign in with Apple", 34);

    // Signed in: picture, name, the cloud save button and log-out, on one white strip.
    GameObject& account = Filling(signInArea, "Account");
    auth.panelAccount = &account;
    {
        auto& strip = Panel(account, palette::kCard, 34.0f);
        strip.raycastTarget = false;
    }
    // A pale circle until the account's picture arrives (guests have none).
    auto& picture = Panel(Placed(account, "UserPicture", {{0.0f, 0.5f}, {0.0f, 0.5f}, {12.0f, 0.0f}, {80.0f, 80.0f}}), palette::kField, 40.0f);
    picture.raycastTarget = false;
    auth.imageUser = &picture;
    auth.textUserName = &Label(Placed(account, "UserName", {{0.0f, 0.5f}, {0.0f, 0.5f}, {100.0f, 0.0f}, {118.0f, 90.0f}}), "Text", "", 30,
                               palette::kInk, ui::TextAnchor::MiddleLeft, true);
    ui::Button& open = RoundButton(account, "BtnCloud", {{1.0f, 0.5f}, {1.0f, 0.5f}, {-138.0f, 0.0f}, {96.0f, 80.0f}}, palette::kAccent,
                                   "Cloud", 26);
    auth.btnLogOut = &RoundButton(account, "BtnLogOut", {{1.0f, 0.5f}, {1.0f, 0.5f}, {-12.0f, 0.0f}, {118.0f, 80.0f}}, palette::kCancel,
                                  "Log out", 26, palette::kInk);
    auth.btnLogOut->gameObject().SetActive(false);

    // A build without a cloud project says so instead.
    GameObject& notSetUp = Filling(signInArea, "NotSetUp");
    Panel(notSetUp, palette::kCard, 34.0f).raycastTarget = false;
    Label(notSetUp, "Text", "Cloud saves are not set up in this build", 28, palette::kSoft, ui::TextAnchor::MiddleCenter, true, 16.0f);
    notSetUp.SetActive(false);
    auth.textNotSetUp = &notSetUp;

    // The cloud save panel, and the question before a download replaces the device's saves.
    GameObject* saveScreen = nullptr;
    GameObject& card = DialogCard(canvas, "PanelCloudSave", 620.0f, saveScreen);
    Label(Placed(card, "Title", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {760.0f, 80.0f}}), "Text", "Cloud saves", 52, palette::kInk,
          ui::TextAnchor::MiddleCenter, true);
    Label(Placed(card, "Hint", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -130.0f}, {760.0f, 130.0f}}), "Text",
          "Upload copies this device's tracks to your account (without pictures). Download brings them back.", 34, palette::kSoft,
          ui::TextAnchor::MiddleCenter);
    ui::Button& upload = RaisedButton(card, "BtnUpload", {{0.5f, 0.0f}, {0.5f, 0.0f}, {-195.0f, 200.0f}, {350.0f, 130.0f}}, palette::kApply,
                                      palette::kApplyDark, "Upload", 48);
    ui::Button& download = RaisedButton(card, "BtnDownload", {{0.5f, 0.0f}, {0.5f, 0.0f}, {195.0f, 200.0f}, {350.0f, 130.0f}},
                                        palette::kAccent, palette::kAccentDark, "Download", 48);
    // Progress of an upload or download, between the hint and the buttons.
    ui::Text& status = Label(Placed(card, "Status", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -250.0f}, {760.0f, 70.0f}}), "Text", "", 38,
                             palette::kInk, ui::TextAnchor::MiddleCenter, true);
    ui::Button& close = RaisedButton(card, "BtnCloseCloud", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 50.0f}, {350.0f, 110.0f}}, palette::kCancel,
                                     palette::kCancelDark, "Close", 44, palette::kInk);

    GameObject* confirmScreen = nullptr;
    GameObject& confirm = DialogCard(canvas, "PanelConfirmDownload", 480.0f, confirmScreen);
    ui::Text& question = Label(Placed(confirm, "Question", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {760.0f, 220.0f}}), "Text",
                               "Replace the tracks on this device with the ones in your cloud save?", 40, palette::kInk,
                               ui::TextAnchor::MiddleCenter, true);
    ui::Button& replace = RaisedButton(confirm, "BtnConfirmDownload", {{0.5f, 0.0f}, {0.5f, 0.0f}, {195.0f, 60.0f}, {350.0f, 130.0f}},
                                       palette::kGo, palette::kGoDark, "Replace", 48);
    ui::Button& keep = RaisedButton(confirm, "BtnCancelDownload", {{0.5f, 0.0f}, {0.5f, 0.0f}, {-195.0f, 60.0f}, {350.0f, 130.0f}},
                                    palette::kCancel, palette::kCancelDark, "Cancel", 48, palette::kInk);

    auto& sync = managers.AddComponent<SaveToCloud>();
    sync.btnOpen = &open;
    sync.panelSave = saveScreen;
    sync.btnUpload = &upload;
    sync.btnDownload = &download;
    sync.panelConfirm = confirmScreen;
    sync.btnConfirm = &replace;
    sync.btnCancel = &keep;
    sync.textQuestion = &question;
    sync.textStatus = &status;
    sync.saveUI = &saves;
    close.onClick.AddListener(Call(&sync, &SaveToCloud::OnButtonOpen));

    // Before a guest signs out: the guest's cloud copy is lost with the account, unless the
    // account is kept with Google.
    GameObject* guestScreen = nullptr;
    GameObject& guest = DialogCard(canvas, "PanelLogOutGuest", 700.0f, guestScreen);
    Label(Placed(guest, "Warning", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {760.0f, 260.0f}}), "Text",
          "You are signed in as a guest. After signing out, this guest's cloud copy cannot be reached again. Sign out?", 40,
          palette::kInk, ui::TextAnchor::MiddleCenter, true);
    auth.btnKeepWithGoogle = &RaisedButton(guest, "BtnKeepWithGoogle", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 210.0f}, {740.0f, 120.0f}},
                                           kGoogleBlue, kGoogleBlueDark, "Keep this account with Google", 40);
    auth.btnLogOutConfirm = &RaisedButton(guest, "BtnConfirmLogOut", {{0.5f, 0.0f}, {0.5f, 0.0f}, {195.0f, 60.0f}, {350.0f, 120.0f}},
                                          palette::kCancel, palette::kCancelDark, "Sign out", 44, palette::kInk);
    auth.btnLogOutCancel = &RaisedButton(guest, "BtnCancelLogOut", {{0.5f, 0.0f}, {0.5f, 0.0f}, {-195.0f, 60.0f}, {350.0f, 120.0f}},
                                         palette::kApply, palette::kApplyDark, "Cancel", 44);
    auth.panelLogOutGuest = guestScreen;

    // The loading panel lies over everything while a remote step runs.
    GameObject& block = Filling(canvas, "PanelBlock");
    Panel(block, palette::kDim);
    Label(Placed(block, "Wait", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {700.0f, 100.0f}}), "Text", "Please wait...", 52, Color::white(),
          ui::TextAnchor::MiddleCenter, true);
    block.SetActive(false);
    auth.panelBlock = &block;
}

}  // namespace cloud_area

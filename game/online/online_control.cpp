/*
 * Runs the player's turn in a room and shows the room's state beside it. SetTimeCd starts a turn,
 * FixedUpdate counts it down, and at the end OnCancelCd passes it on with "activeOtherControl";
 * EndTurnHere closes a turn without sending anything. The turn, the other player's absence, a
 * dropped connection and the room's end are separate flags, from which ShowWaiting picks the one
 * text to show. A room that ends during the race is kept in heldEnd_ until TellHeldEnd finds the
 * results on screen.
 */
#include "game/online/online_control.h"

#include <cmath>

#include "codec/number_text/number_text.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/build/inventory_game.h"
#include "game/build/item_build.h"
#include "game/online/network_client.h"
#include "game/online/room_popup.h"
#include "game/race/control_game_ui.h"
#include "game/shell/game_utils.h"

using engine::GameObject;
using Project::Networking::NetworkClient;

namespace Project::Game {

// Rounds to the nearest second: 12.4 gives "12s" and 12.6 gives "13s". Below half a second it
// reads "0s" although the turn still runs.
std::string OnlineControl::CountdownText(float secondsLeft) { return codec::FormatFixed(secondsLeft, 0) + "s"; }

void OnlineControl::Awake() {
    instance = this;
    engine::Provider<RoomGameView>::Set(*this, *this);
}

void OnlineControl::Start() {
    // Nobody may take a piece before the room gives a turn.
    if (InventoryGame* supply = InventoryGame::Instance.Get()) supply->InteractableButton(false);
    if (engine::ui::Text* text = timeText.Get()) text->gameObject().SetActive(false);
    SetStackUI(0);
    ShowWaiting();
}

void OnlineControl::OnDestroy() {
    // Clears the reference only if it still points here, so a control that has already registered
    // itself in Awake stays reachable.
    if (instance.Get() == this) instance = nullptr;
}

std::string OnlineControl::OtherAwayText(float secondsLeft) {
    // Whole seconds are cut off, not rounded as in CountdownText: 12.9 shows 12. Zero and negative
    // values show 0.
    const int whole = secondsLeft > 0.0f ? static_cast<int>(std::floor(secondsLeft)) : 0;
    return "The other player's connection dropped: waiting " + std::to_string(whole) + "s";
}

// The order of the tests is the precedence: the room's end, then this player's dropped connection,
// then the other player's absence, then the turn. During an own turn with the other player away,
// the text is therefore the away countdown and not kOwnTurn.
void OnlineControl::ShowWaiting() {
    engine::ui::Text* text = waitingText.Get();
    if (!text) return;
    // Once the room has ended its popup says it all: no reconnecting or turn beside it.
    text->gameObject().SetActive(!ended_);
    if (ended_) text->text.clear();
    else if (reconnecting_) text->text = std::string(kReconnecting) + "...";
    else if (otherAway_) text->text = OtherAwayText(awayLeft_);
    else text->text = activeCd_ ? kOwnTurn : kWaitingTurn;
}

void OnlineControl::Update() {
    if (!otherAway_) return;
    // Real seconds, as the server counts them (the pause menu stops game time).
    awayLeft_ = std::fmax(0.0f, awayLeft_ - engine::Time::unscaledDeltaTime());
    ShowWaiting();
}

// A repeated call starts the count again from the new seconds. At zero the count just stays there;
// only OnOtherBack clears the flag.
void OnlineControl::OnOtherAway(float seconds) {
    otherAway_ = true;
    awayLeft_ = seconds;
    ShowWaiting();
}

void OnlineControl::OnOtherBack() {
    otherAway_ = false;
    ShowWaiting();
}

// The room's word on the turn wins over the local countdown. When the turn is still this player's,
// nothing is restarted: FixedUpdate kept counting during the drop and goes on from there.
void OnlineControl::OnRejoined(bool ownTurn) {
    if (!ownTurn && activeCd_) EndTurnHere();
    ShowWaiting();
}

// The quiet counterpart of OnCancelCd: the same cleanup, but no "activeOtherControl", because here
// the room has already moved on or ended. It leaves the waiting text alone, so callers follow it
// with ShowWaiting.
void OnlineControl::EndTurnHere() {
    activeCd_ = false;
    if (engine::ui::Text* label = timeText.Get()) label->gameObject().SetActive(false);
    if (engine::ui::Image* image = ring.Get()) image->fillAmount = 0.0f;
    if (InventoryGame* supply = InventoryGame::Instance.Get()) supply->InteractableButton(false);
    if (ItemBuild* controller = ItemBuild::Instance.Get(); controller && controller->isBuild()) controller->OnButtonCancel();
}

// Does nothing until the results panel is visible, so it can be called again and again while
// waiting for it.
void OnlineControl::TellHeldEnd() {
    if (heldEnd_.empty()) return;
    ControlGameUI* race = ControlGameUI::Instance.Get();
    engine::GameObject* results = race ? race->Panel(2) : nullptr;
    if (!results || !results->activeInHierarchy()) return;
    // Emptied before the popup opens, so a later call returns at the first test and the message
    // shows once. The clear is needed because a moved-from string may still hold text.
    const std::string text = std::move(heldEnd_);
    heldEnd_.clear();
    ShowRoomMessage(text, [] {
        if (NetworkClient* client = NetworkClient::instance.Get()) client->Leave();
        engine::SceneManager::LoadScene(GameUtils::MenuIndex);
    });
}

// Starts a full turn, also when one is already running, since the elapsed time goes back to zero.
// A value of zero ends the turn at the next FixedUpdate.
void OnlineControl::SetTimeCd(float value) {
    timecd = value;
    time = 0.0f;
    if (InventoryGame* supply = InventoryGame::Instance.Get()) supply->InteractableButton(true);
    if (engine::ui::Text* text = timeText.Get()) {
        text->text = CountdownText(timecd);
        text->gameObject().SetActive(true);
    }
    if (engine::ui::Image* image = ring.Get()) image->fillAmount = 1.0f;
    activeCd_ = true;
    ShowWaiting();
}

void OnlineControl::FixedUpdate() {
    if (!activeCd_) return;
    if (timecd > time) {
        time += engine::Time::fixedDeltaTime();
        if (engine::ui::Text* text = timeText.Get()) text->text = CountdownText(timecd - time);
        // With timecd 30 and time 7.5 the ring is 0.75 full. The last step can carry time past
        // timecd, and the lower bound keeps the fill from going negative; the turn itself ends one
        // step later.
        if (engine::ui::Image* image = ring.Get()) image->fillAmount = timecd > 0.0f ? std::fmax(0.0f, (timecd - time) / timecd) : 0.0f;
    } else {
        // OnCancelCd does not touch the supply buttons, so they are switched off here.
        OnCancelCd();
        if (InventoryGame* supply = InventoryGame::Instance.Get()) supply->InteractableButton(false);
    }
}

void OnlineControl::OnCancelCd() {
    // Cleared first, so FixedUpdate cannot end the same turn twice and send the message again.
    activeCd_ = false;
    if (engine::ui::Text* text = timeText.Get()) text->gameObject().SetActive(false);
    if (engine::ui::Image* image = ring.Get()) image->fillAmount = 0.0f;
    if (ItemBuild* controller = ItemBuild::Instance.Get()) controller->OnButtonCancel();
    if (NetworkClient* client = NetworkClient::instance.Get()) client->Emit("activeOtherControl");
    ShowWaiting();
}

// Flips its own flag and does not read the toggle, so it must run once per change of the toggle.
// The flag starts false, so the first call sends "isReady".
void OnlineControl::OnReady() {
    isReady_ = !isReady_;
    if (NetworkClient* client = NetworkClient::instance.Get()) client->Emit(isReady_ ? "isReady" : "isUnReady");
}

void OnlineControl::OnLeftRoom() {
    if (NetworkClient* client = NetworkClient::instance.Get()) client->Leave();
}

void OnlineControl::SetStackUI(int index) {
    GameObject* markers = stackReady.Get();
    if (!markers) return;
    engine::Transform& t = markers->transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) t.GetChild(i)->gameObject().SetActive(false);
    // Limits the count to 0 to 2: -1 shows no marker and 5 shows two. The loop below also stops at
    // the last child, so a holder with fewer markers works.
    const int shown = index < 0 ? 0 : (index > 2 ? 2 : index);
    for (int i = 0; i < shown && static_cast<std::size_t>(i) < t.childCount(); ++i) t.GetChild(static_cast<std::size_t>(i))->gameObject().SetActive(true);
}

void OnlineControl::OnRoomEnded(const std::string& text) {
    // The first reason counts; later ones neither replace the text nor open a second popup.
    if (ended_) return;
    // Once the race runs it needs nothing more from the room: it goes on, and the player is
    // told after its results that the room closed (the other player leaving after their own
    // race is no news).
    if (ControlGameUI* race = ControlGameUI::Instance.Get(); race && race->isStart) {
        // Returns before ended_ is set, so a later end for another reason is still kept and told.
        if (text == kOtherLeft) return;
        ended_ = true;
        heldEnd_ = text;
        return;
    }
    // Set before ShowWaiting, which hides the waiting text on this flag.
    ended_ = true;
    EndTurnHere();
    ShowWaiting();
    ShowRoomMessage(text, [] {
        if (NetworkClient* client = NetworkClient::instance.Get()) client->Leave();
        engine::SceneManager::LoadScene(GameUtils::MenuIndex);
    });
}

void OnlineControl::OnConnectionState(bool reconnecting) {
    reconnecting_ = reconnecting;
    ShowWaiting();
}

}  // namespace Project::Game

#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/online/room_views.h"

namespace engine {
class GameObject;
}

namespace Project::Game {

// The room controls of the online game scene: the turn countdown and its ring, the waiting
// text, the ready toggle and markers, leaving, and what the player is told when the room ends
// early (the other player left, the connection dropped).
class OnlineControl : public engine::Component, public Networking::RoomGameView {
public:
    static inline engine::Ref<OnlineControl> instance;

    static constexpr const char* kWaitingTurn = "The other player's turn";
    static constexpr const char* kOwnTurn = "Your turn: take a piece";
    static constexpr const char* kReconnecting = "Reconnecting";

    // Length of the current turn in seconds.
    float timecd = 100.0f;
    // Seconds elapsed in the current turn.
    float time = 0.0f;
    // The seconds left ("12s"); shown only during the player's turn.
    engine::Ref<engine::ui::Text> timeText;
    // The ring that empties as the turn runs out.
    engine::Ref<engine::ui::Image> ring;
    // Shown while the other player has the turn, or while the connection is being made again.
    engine::Ref<engine::ui::Text> waitingText;
    // Ready markers, one child each; two are used.
    engine::Ref<engine::GameObject> stackReady;
    // The ready toggle.
    engine::Ref<engine::ui::Toggle> toggleReady;

    bool activeCd() const override { return activeCd_; }
    bool isReady() const { return isReady_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void SetTimeCd(float value) override;
    void OnCancelCd() override;
    void OnReady();
    void OnLeftRoom();
    void SetStackUI(int index) override;

    // The room has ended without this player: a popup says why and its close goes back to the
    // menu.
    void OnRoomEnded(const std::string& text) override;
    // The connection dropped (shown until the room's end is told) or came back.
    void OnConnectionState(bool reconnecting) override;
    // The other player's connection dropped: the seconds their seat still waits count down
    // in the waiting text until they are back.
    void OnOtherAway(float seconds) override;
    void OnOtherBack() override;
    // Back in the seat: a turn of this player's that the room has passed on meanwhile ends
    // here too, without passing it again.
    void OnRejoined(bool ownTurn) override;
    // A room that ended during the race is told once its results show.
    void TellHeldEnd() override;

    // The waiting text while the other player's seat waits for them ("... waiting 12s").
    static std::string OtherAwayText(float secondsLeft);

    // The countdown's text for seconds left: a whole number (halves away from zero), then "s".
    static std::string CountdownText(float secondsLeft);

private:
    void ShowWaiting();
    void EndTurnHere();

    bool activeCd_ = false;
    bool isReady_ = false;
    bool ended_ = false;
    bool reconnecting_ = false;
    // The other player is away; the real seconds their seat still waits.
    bool otherAway_ = false;
    float awayLeft_ = 0.0f;
    // Why the room ended while the race ran, told after the results.
    std::string heldEnd_;
};

}  // namespace Project::Game

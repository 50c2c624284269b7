#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/online/room_views.h"

namespace engine {
class GameObject;
}
class LoadOtherScene;

namespace Project::Game {

// The room panel in the menu: connects, creates a room (the code to read out and the size) or
// joins one by its code, and cancels. Pages, in order: the choice between creating and
// joining, the created room's code and size, the code entry for joining.
class PanelRoom : public engine::Component, public Networking::RoomLobbyView {
public:
    static inline engine::Ref<PanelRoom> instance;

    // The texts the player reads when a join is refused or the server cannot be reached.
    static constexpr const char* kUnknownRoom = "No room with this code";
    static constexpr const char* kRoomFull = "This room is full";
    static constexpr const char* kSlowDown = "Too many tries: wait a moment";
    // What is wrong with the server address, named for the player: one that is not a game
    // server's address at all (a wrong form, or a server that is not a game server), and one
    // where nothing answers.
    static constexpr const char* kNotAServer = "This is not a game server address";
    static constexpr const char* kCannotReach = "Cannot reach the game server at ";
    static constexpr const char* kRoomClosed = "This room has closed";

    // The three pages.
    std::vector<engine::Ref<engine::GameObject>> pages;
    // The panel's background; on while a room client is connected.
    engine::Ref<engine::ui::Image> background;
    // The room's grid size ("size 6x2").
    engine::Ref<engine::ui::Text> sizeRoom;
    // The room code.
    engine::Ref<engine::ui::Text> roomcode;
    // Where the code to join is typed.
    engine::Ref<engine::ui::InputField> inputcode;
    // Where the server address is typed; it is stored when a connection is opened.
    engine::Ref<engine::ui::InputField> inputServer;
    // The button that opens the panel.
    engine::Ref<engine::ui::Button> btnOpen;
    // The connection's state in words ("Connecting...", "Cannot reach the game server").
    engine::Ref<engine::ui::Text> statusText;
    // The cancel button, usable while the connection is being made.
    engine::Ref<engine::GameObject> btnCancel;
    // A typed server address is stored for the next time (the command line's is not).
    bool storeAddress = true;
    // The loader of the online game scene.
    engine::Ref<LoadOtherScene> loader;

    void Awake() override;
    void Start() override;
    void Update() override;

    void OnButtonOpen();
    void OnButtonCreate();
    void OnButtonJoin();
    void OnButtonJoinRoom();
    void OnButtonCancel();
    void OnSetCodeRoom(const std::string& value, int sizexz, int sizey) override;
    void ActivePanel(int index);

    // The room client's news: the first page after "register", the refusal of a join, the
    // online game scene after "joinGame", a connection that could not be made or dropped.
    void OnRegistered() override;
    void OnJoinRefused(const std::string& reason) override;
    void OnJoinedRoom() override;
    void OnConnectionTrouble(const std::string& text) override;

    // The words for a refusal reason.
    static std::string RefusalText(const std::string& reason);
    // The words for a connection that could not be made to address, from the connection's
    // own reason.
    static std::string TroubleText(const std::string& address, const std::string& error);

private:
    void SetStatus(const std::string& text);
    void HideAll();
};

}  // namespace Project::Game

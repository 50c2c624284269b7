// Text as players type it into the room panel and the chat, against the real game server.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/core/transform.h"
#include "engine/platform/sdl_window.h"
#include "engine/services/clipboard.h"
#include "engine/services/settings_store.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_area.h"
#include "engine/ui/text.h"
#include "engine/ui/text_metrics.h"
#include "game/build/item_build.h"
#include "game/online/network_client.h"
#include "game/online/panel_room.h"
#include "tests/game/online/room_fixture.h"

using engine::Input;
using engine::KeyCode;
using Project::Game::PanelRoom;
using Project::Networking::NetworkClient;

namespace {

// A server that lets a chat run quickly, so a test can fill the list at once.
class TextEntryTest : public RoomTest {
protected:
    TextEntryTest() : RoomTest({{"chatBurst", 100}, {"chatRate", 1000}}) {}

    void Press(KeyCode key) {
        Input::InjectKey(key, true);
        Frames();
        Input::InjectKey(key, false);
        Frames();
    }
    void Chord(KeyCode modifier, KeyCode key) {
        Input::InjectKey(modifier, true);
        Press(key);
        Input::InjectKey(modifier, false);
        Frames();
    }
};

// SDL's events as a keyboard and the platform's text input send them.
void PushKey(SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushText(const std::string& text) {
    // One event carries at most 31 bytes, as SDL splits long input.
    for (std::size_t at = 0; at < text.size(); at += 31) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        const std::string piece = text.substr(at, 31);
        std::memcpy(event.text.text, piece.data(), piece.size());
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
}

TEST_F(TextEntryTest, AnAddressTypedThroughSdlTextEventsReachesTheServer) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    engine::SdlWindow window;
    // First a server that is gone: the connection page shows with the address field.
    RoomServer gone;
    const std::string dead = gone.Address();
    gone.Kill();
    engine::SettingsStore::Default().SetString(NetworkClient::kServerAddressKey, dead);
    Open(GameUtils::MenuIndex);
    Tap("BtnOpenRoom");
    ASSERT_TRUE(Until([] { return !Popup().empty(); }));
    Tap("BtnClose");
    Tap("ServerField");
    auto& field = Part<engine::ui::InputField>("ServerField");
    ASSERT_TRUE(field.isFocused());
    EXPECT_EQ(field.text(), dead);
    // Ctrl+A, then the address typed over it.
    PushKey(SDLK_LCTRL, true);
    PushKey(SDLK_a, true);
    PushKey(SDLK_a, false);
    PushKey(SDLK_LCTRL, false);
    ASSERT_TRUE(window.PumpEvents(*engine_));
    Frames(3);
    const std::string typed = server_->Address();
    PushText(typed);
    ASSERT_TRUE(window.PumpEvents(*engine_));
    Frames();
    EXPECT_EQ(field.text(), typed);
    // The whole address shows, and Connect stands clear of the field.
    const engine::ui::Text& label = *field.textComponent.Get();
    EXPECT_LE(engine::ui::TextMetrics::Width(label, typed), label.GetComponent<engine::ui::RectTransform>()->rect().width);
    EXPECT_FLOAT_EQ(field.scroll(), 0.0f);
    const engine::Rect fieldBox = Part<engine::ui::RectTransform>("ServerField").rect();
    const engine::Rect connectBox = Part<engine::ui::RectTransform>("BtnRetry").rect();
    EXPECT_FALSE(fieldBox.Overlaps(connectBox));
    Tap("BtnRetry");
    ASSERT_TRUE(Until([] { return NetworkClient::instance.Get() && NetworkClient::instance->Registered(); }))
        << "the game did not reach the server at " << typed;
    EXPECT_EQ(NetworkClient::instance->serverAddress, typed);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(TextEntryTest, APastedTextIsCutToTheChatsLimitAndSentAsShown) {
    JoinAsSecond();
    // 300 characters: a lead letter, then "ab", a bell, "c", an emoji, a line feed and "d".
    std::string pasted = "x";
    std::string shown = "x";
    for (int i = 0; i < 50; ++i) pasted += "ab\x07" "c\xF0\x9F\x98\x80\n" "d";
    // Printable, the lead letter and 39 whole groups make 196 characters; the next group's
    // "abc" and emoji make the 200th, so the cut falls right after a four-byte character.
    for (int i = 0; i < 39; ++i) shown += "abc\xF0\x9F\x98\x80" "d";
    shown += "abc\xF0\x9F\x98\x80";
    Tap("ChatField");
    auto& field = Part<engine::ui::InputField>("ChatField");
    ASSERT_TRUE(field.isFocused());
    engine::Clipboard::SetText(pasted.substr(0, pasted.size() - 1));
    Chord(KeyCode::LeftControl, KeyCode::V);
    EXPECT_EQ(field.text(), shown);
    for (unsigned char c : field.text()) EXPECT_GE(c, 0x20u);
    // Return sends it and the field stays ready for the next line.
    Press(KeyCode::Return);
    EXPECT_EQ(field.text(), "");
    EXPECT_TRUE(field.isFocused());
    ASSERT_TRUE(Until([&] { return !server_->Received("sendMessage").empty(); }));
    const auto frames = server_->Received("sendMessage");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][0].value("text", ""), shown);
    ASSERT_TRUE(Until([&] { return other_->Count("messageSync") > 0; }));
    EXPECT_EQ(other_->Last("messageSync").value("text", ""), shown);
}

TEST_F(TextEntryTest, KeysTypedIntoTheChatNeverReachTheBuild) {
    CreateAsFirst();
    Tap("ItemSlot0");
    ItemBuild& build = *ItemBuild::Instance;
    ASSERT_TRUE(build.isBuild());
    const engine::Vector3 place = build.transform().position();
    const engine::Quaternion turn = build.transform().rotation();
    Tap("ChatField");
    ASSERT_TRUE(Part<engine::ui::InputField>("ChatField").isFocused());
    for (KeyCode key : {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow,
                        KeyCode::DownArrow, KeyCode::Q, KeyCode::E, KeyCode::R, KeyCode::Space, KeyCode::Return, KeyCode::Return}) {
        Press(key);
    }
    Frames(30);
    EXPECT_TRUE(build.isBuild()) << "a key applied or dropped the piece";
    EXPECT_EQ(build.transform().position(), place);
    EXPECT_EQ(build.transform().rotation(), turn);
    // Escape leaves the field, and the game has its keys again.
    Press(KeyCode::Escape);
    EXPECT_FALSE(Part<engine::ui::InputField>("ChatField").isFocused());
    EXPECT_TRUE(build.isBuild()) << "the Escape that left the field reached the game";
    Press(KeyCode::RightArrow);
    Frames(30);
    EXPECT_NE(build.transform().position(), place);
}

// Entries as tall as their wrapped lines, stacked without overlap, newest first; the list
// scrolls to older ones with a finger and with the mouse wheel.
TEST_F(TextEntryTest, ChatEntriesWrapStackAndScroll) {
    JoinAsSecond();
    const std::string longWord(120, 'w');
    other_->client().Emit("sendMessage", {{"from", ""}, {"text", "first"}});
    other_->client().Emit("sendMessage", {{"from", ""}, {"text", longWord}});
    for (int n = 0; n < 8; ++n) other_->client().Emit("sendMessage", {{"from", ""}, {"text", "line " + std::to_string(n)}});
    engine::GameObject& content = Named("ContentChat");
    ASSERT_TRUE(Until([&] { return content.transform().childCount() == 20u; }));
    // The long word breaks into lines inside its column: its entry is several lines tall.
    engine::Transform& rows = content.transform();
    auto* longEntry = rows.GetChild(17)->gameObject().GetComponent<engine::ui::RectTransform>();
    auto* shortEntry = rows.GetChild(1)->gameObject().GetComponent<engine::ui::RectTransform>();
    EXPECT_EQ(rows.GetChild(17)->gameObject().GetComponentsInChildren<engine::ui::Text>()[1]->text, longWord);
    EXPECT_GT(longEntry->rect().height, 2.5f * shortEntry->rect().height);
    // Each row starts where the one above it ends.
    for (std::size_t i = 1; i < rows.childCount(); ++i) {
        const engine::Rect above = rows.GetChild(i - 1)->gameObject().GetComponent<engine::ui::RectTransform>()->rect();
        const engine::Rect below = rows.GetChild(i)->gameObject().GetComponent<engine::ui::RectTransform>()->rect();
        EXPECT_NEAR(below.yMax(), above.yMin(), 0.01f) << "row " << i;
    }
    // The message field stands clear of Send and of the list.
    const engine::Rect fieldBox = Part<engine::ui::RectTransform>("ChatField").rect();
    EXPECT_FALSE(fieldBox.Overlaps(Part<engine::ui::RectTransform>("BtnSend").rect()));
    EXPECT_FALSE(fieldBox.Overlaps(Part<engine::ui::RectTransform>("ChatScroll").rect()));
    // A finger pushing the list up brings older messages into view; the wheel too.
    auto& scroll = Part<engine::ui::ScrollArea>("ChatScroll");
    ASSERT_GT(scroll.maxOffset(), 0.0f);
    EXPECT_EQ(scroll.offset(), 0.0f);
    const engine::Vector2 centre = Part<engine::ui::RectTransform>("ChatScroll").rect().center();
    Input::InjectTouch(3, engine::TouchPhase::Began, centre);
    Frames();
    Input::InjectTouch(3, engine::TouchPhase::Moved, centre + engine::Vector2(0, 120));
    Frames();
    Input::InjectTouch(3, engine::TouchPhase::Ended, centre + engine::Vector2(0, 120));
    Frames();
    const float dragged = scroll.offset();
    EXPECT_GT(dragged, 60.0f);
    Input::InjectPointerMove(centre);
    Input::InjectScroll({0.0f, -2.0f});
    Frames();
    EXPECT_GT(scroll.offset(), dragged);
    // Scrolled back, a new message does not pull the reader's lines away.
    const float before = scroll.offset();
    const float firstTop = rows.GetChild(rows.childCount() - 1)->gameObject().GetComponent<engine::ui::RectTransform>()->rect().yMax();
    other_->client().Emit("sendMessage", {{"from", ""}, {"text", "newest"}});
    ASSERT_TRUE(Until([&] { return content.transform().childCount() == 22u; }));
    EXPECT_GT(scroll.offset(), before);
    EXPECT_NEAR(rows.GetChild(rows.childCount() - 1)->gameObject().GetComponent<engine::ui::RectTransform>()->rect().yMax(), firstTop, 0.5f);
}

}  // namespace

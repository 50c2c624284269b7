// The menu's record list: newest first, distance and size taking turns every 3 seconds,
// opening and deleting records, and what it does with missing, unreadable and refused files.

#include <chrono>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codec/nrbf/record_classes.h"
#include "game/ui/message_panel.h"
#include "game/ui/game_message.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/services/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/saves/button_id_record.h"
#include "game/saves/list_save_records.h"
#include "game/saves/record_files.h"
#include "game/saves/save_system.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "tests/game/scenes/app_scenes_fixture.h"

namespace fs = std::filesystem;
using engine::GameObject;

namespace {

// Drives the menu's record list through the real menu scene, with record files written to disk
// beforehand. Tests first store records or damage their files, then open the panel, because the
// list reads the files as the menu opens. They then compare three views of the same data: the
// cards in the row, the ids held by the app state, and the index on disk. The row runs newest
// first while the other two keep saved order, so expected lists are often reversed between checks.
class RecordsPanelTest : public AppScenesTest {
protected:
    RecordsPanelTest() : AppScenesTest("records-menu") {}

    // Writes records named ids (saved in that order), record i going 10 x (i + 1) metres
    // on a grid 4 + 2i wide and 1 + i % 3 high.
    static void StoreRecords(const std::vector<std::string>& ids) {
        std::vector<std::string> index;
        // Each pass rewrites the index with the ids so far, as successive saves would. For the
        // fifth id, i is 4: day 24, 50.5 metres, grid 12 wide and 1 + 4 % 3 = 2 high. The day is
        // built by appending i to a 2, so more than ten ids would give a three-digit day.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            codec::nrbf::GamePlayData info;
            info.daytime = "12/2" + std::to_string(i) + "/2026 20:10";
            // The half metre makes rounding visible: 10.5 must show as 11m and 50.5 as 51m, which
            // neither truncation nor rounding halves to even would give.
            info.distance = 10.0f * static_cast<float>(i + 1) + 0.5f;
            info.sizexz = 4 + 2 * static_cast<int>(i);
            info.sizey = 1 + static_cast<int>(i % 3);
            index.push_back(ids[i]);
            // A failed ASSERT returns from this helper only; the calling test carries on with
            // fewer records.
            ASSERT_TRUE(SaveSystem::WriteRecord(ids[i], info, {{3, {0, 0, 0, 0, 0, 0}}}, index));
        }
    }

    // Opens the menu and its records panel.
    void OpenRecords() {
        Open(GameUtils::MenuIndex);
        Tap("BtnOpenRecords");
        Frames(2);
    }

    // The record ids in the order the cards stand in the row, first card first: the card
    // slider keeps the first card as the container's last child.
    static std::vector<std::string> Row() {
        std::vector<std::string> ids;
        const engine::Transform& cards = Named("RecordCards").transform();
        // Counts down from the last child; the test i-- > 0 checks before decrementing, so the
        // unsigned index never wraps and an empty container gives an empty list.
        for (std::size_t i = cards.childCount(); i-- > 0;) {
            const GameObject& card = cards.GetChild(i)->gameObject();
            // A deleted card can still be a child while its destruction is pending, so it must not
            // count as part of the row.
            if (card.IsDestroyPending()) continue;
            ids.push_back(card.GetComponent<ButtonIdRecord>()->nameRecord);
        }
        return ids;
    }

    // Unlike Row, this does not skip cards awaiting destruction. An unknown id throws, which fails
    // the test at once instead of handing back a null reference.
    static GameObject& Card(const std::string& id) {
        const engine::Transform& cards = Named("RecordCards").transform();
        for (std::size_t i = 0; i < cards.childCount(); ++i) {
            GameObject& card = cards.GetChild(i)->gameObject();
            if (card.GetComponent<ButtonIdRecord>()->nameRecord == id) return card;
        }
        throw std::runtime_error("no card for " + id);
    }

    // Relies on the order of a card's children: 0 is the date, 1 the distance and 2 the size.
    static const engine::ui::Text& CardText(const std::string& id, std::size_t child) {
        return *Card(id).transform().GetChild(child)->gameObject().GetComponent<engine::ui::Text>();
    }
};

TEST_F(RecordsPanelTest, FiveRecordsListNewestFirstWithTheirDateDistanceAndSize) {
    StoreRecords({"r1", "r2", "r3", "r4", "r5"});
    OpenRecords();
    EXPECT_EQ(Row(), (std::vector<std::string>{"r5", "r4", "r3", "r2", "r1"}));
    // The app state holds the index's ids in saved order, ready for the next save.
    EXPECT_EQ(GameManager::Instance->SaveRecordID(), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));
    EXPECT_EQ(CardText("r5", 0).text, "12/24/2026 20:10");
    EXPECT_EQ(CardText("r5", 1).text, "51m");
    EXPECT_EQ(CardText("r5", 2).text, "12x2");
    EXPECT_EQ(CardText("r1", 1).text, "11m");
    EXPECT_EQ(CardText("r1", 2).text, "4x1");
    EXPECT_EQ(GameObject::Find("RecordsEmpty"), nullptr);
}

TEST_F(RecordsPanelTest, DistanceAndSizeTakeTurnsEveryThreeSecondsSizeFirst) {
    StoreRecords({"r1", "r2"});
    OpenRecords();
    // The caption and both cards must agree, so a switch that reached only some of the cards fails
    // here.
    auto shows = [&](bool distance) {
        EXPECT_EQ(Part<engine::ui::Text>("RecordInfo").text, distance ? "Distance" : "Size");
        for (const char* id : {"r1", "r2"}) {
            EXPECT_EQ(Card(id).transform().GetChild(1)->gameObject().activeSelf(), distance) << id;
            EXPECT_EQ(Card(id).transform().GetChild(2)->gameObject().activeSelf(), !distance) << id;
        }
    };
    // The list counts physics steps since it started with the menu, and switches once more
    // than 3 s of them have passed.
    const double started = engine::Time::fixedTime() - Part<ListSaveRecords>("RecordsArea").time;
    shows(true);
    while (engine::Time::fixedTime() - started < 2.9) Frames();
    shows(true);
    while (Part<engine::ui::Text>("RecordInfo").text == "Distance" && engine::Time::fixedTime() - started < 3.2) Frames();
    // The wait above ends at the switch or at 3.2 s, so a list that never switches fails the next
    // check instead of hanging. This line catches a switch that comes too early.
    EXPECT_GT(engine::Time::fixedTime() - started, 3.0);
    shows(false);
    // The second turn is timed from the frame where the switch was seen, which shows that the
    // count starts over after each turn.
    const double switched = engine::Time::fixedTime();
    while (Part<engine::ui::Text>("RecordInfo").text == "Size" && engine::Time::fixedTime() - switched < 3.2) Frames();
    EXPECT_GT(engine::Time::fixedTime() - switched, 3.0);
    shows(true);
}

TEST_F(RecordsPanelTest, TheListStartsTheClockAgainAfterARecordSave) {
    // Stops the clock before the scene loads; opening the menu must set it running again even
    // though the records panel stays closed.
    engine::Time::SetTimeScale(0.0f);
    Open(GameUtils::MenuIndex);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(RecordsPanelTest, DeletingARecordWhoseFilesAreGoneLogsThemAndRewritesTheIndex) {
    StoreRecords({"r1", "r2", "r3"});
    OpenRecords();
    // The files go only after the list has been built, so r2 still has a card whose button can be
    // pressed.
    fs::remove(*record_files::InfoPath("r2"));
    fs::remove(*record_files::DataPath("r2"));
    engine::LogCapture log;
    // Found through the card because each card has a button of this name; a search by name alone
    // could hit another record's.
    auto* remove = Card("r2").transform().Find("BtnDeleteRecord")->gameObject().GetComponent<engine::ui::Button>();
    // The first press only arms the button and the second deletes, so the card and this pointer
    // are still valid between them.
    remove->Press();
    remove->Press();
    Frames(2);
    EXPECT_TRUE(log.Contains("Save file not found in " + record_files::InfoPath("r2")->string()));
    EXPECT_TRUE(log.Contains("Save file not found in " + record_files::DataPath("r2")->string()));
    EXPECT_EQ(Row(), (std::vector<std::string>{"r3", "r1"}));
    // The index keeps saved order, oldest first, the reverse of the row above.
    EXPECT_EQ(SaveSystem::LoadRecords()->saverecordid, (std::vector<std::string>{"r1", "r3"}));
}

TEST_F(RecordsPanelTest, DeletingTheOnlyRecordLeavesAnEmptyIndexAndTheEmptyNote) {
    StoreRecords({"only"});
    OpenRecords();
    // The first press only asks.
    Tap("BtnDeleteRecord");
    Frames(2);
    EXPECT_EQ(Row(), (std::vector<std::string>{"only"}));
    EXPECT_TRUE(fs::exists(*record_files::InfoPath("only")));
    EXPECT_EQ(GameObject::Find("BtnDeleteRecord")->transform().Find("Label")->gameObject().GetComponent<engine::ui::Text>()->text, "Sure?");
    Tap("BtnDeleteRecord");
    Frames(2);
    EXPECT_TRUE(Row().empty());
    EXPECT_NE(GameObject::Find("RecordsEmpty"), nullptr);
    // An index that exists but holds no ids is different from one that cannot be loaded, so its
    // presence is checked before its contents.
    ASSERT_TRUE(SaveSystem::LoadRecords().has_value());
    EXPECT_TRUE(SaveSystem::LoadRecords()->saverecordid.empty());
    EXPECT_FALSE(fs::exists(*record_files::InfoPath("only")));
    EXPECT_FALSE(fs::exists(*record_files::DataPath("only")));
}

TEST_F(RecordsPanelTest, CardsOfUnreadableOrRefusedRecordsLeaveTheList) {
    StoreRecords({"good", "torn", "gone"});
    { std::ofstream(*record_files::InfoPath("torn"), std::ios::binary | std::ios::trunc) << "not a record"; }
    // Only the info file is removed; the record's data file stays, and that is not enough to give
    // it a card.
    fs::remove(*record_files::InfoPath("gone"));
    // An index entry that would name a file outside the records folder.
    ASSERT_TRUE(SaveSystem::WriteIndex({"good", "torn", "gone", "../../settings"}));
    // The capture must exist before the menu opens, since the refused entry is logged while the
    // list is read.
    engine::LogCapture log;
    OpenRecords();
    EXPECT_EQ(Row(), std::vector<std::string>{"good"});
    EXPECT_TRUE(log.Contains("skipped, it is not a record name"));
    // Unreadable and missing records lose their cards but keep their ids, so the app state holds
    // three ids for one card. Only the entry that is not a record name is dropped from both.
    EXPECT_EQ(GameManager::Instance->SaveRecordID(), (std::vector<std::string>{"good", "torn", "gone"}));
}

TEST_F(RecordsPanelTest, ABrokenIndexIsKeptAsideAndTheListStartsEmpty) {
    // No record was stored here, so the folder may not exist yet, and opening a file stream does
    // not create it.
    fs::create_directories(record_files::RecordsFolder());
    { std::ofstream(record_files::IndexPath(), std::ios::binary) << "\x00\x01garbage"; }
    OpenRecords();
    EXPECT_TRUE(Row().empty());
    EXPECT_NE(GameObject::Find("RecordsEmpty"), nullptr);
    EXPECT_FALSE(fs::exists(record_files::IndexPath()));
    bool aside = false;
    for (const auto& entry : fs::directory_iterator(record_files::RecordsFolder())) {
        // rfind with position 0 matches only at the start of the name, so whatever follows the
        // prefix is left open.
        aside = aside || entry.path().filename().string().rfind("saverecords.rvd.broken-", 0) == 0;
    }
    EXPECT_TRUE(aside);
}

TEST_F(RecordsPanelTest, AnIndexCutShortIsMadeAgainFromTheRecordsAndThePlayerIsTold) {
    StoreRecords({"r1", "r2", "r3"});
    // The records' files tell their order by date.
    const auto now = fs::last_write_time(*record_files::InfoPath("r3"));
    // Sets r1 three minutes back, r2 two and r3 one. Files written in quick succession could
    // otherwise share a timestamp and leave their order undecided.
    for (int i = 0; i < 3; ++i) fs::last_write_time(*record_files::InfoPath("r" + std::to_string(i + 1)), now - std::chrono::minutes(3 - i));
    fs::resize_file(record_files::IndexPath(), fs::file_size(record_files::IndexPath()) - 1);
    // The menu reads the records when it opens and says so at once.
    Open(GameUtils::MenuIndex);
    // Stays null when there is no message object or no panel with this text, so both cases end at
    // the assertion below.
    MessagePanel* told = nullptr;
    const GameMessage* messages = GameMessage::instance.Get();
    for (std::size_t i = 0; messages && i < messages->transform().childCount(); ++i) {
        auto* panel = messages->transform().GetChild(i)->gameObject().GetComponent<MessagePanel>();
        if (panel && panel->messageText && panel->messageText->text == ListSaveRecords::kRebuiltText) told = panel;
    }
    ASSERT_NE(told, nullptr);
    told->btnClose->Press();
    Frames(2);
    Tap("BtnOpenRecords");
    Frames(2);
    EXPECT_EQ(Row(), (std::vector<std::string>{"r3", "r2", "r1"}));
}

TEST_F(RecordsPanelTest, TappingACardOpensItsReplay) {
    StoreRecords({"r1", "r2"});
    OpenRecords();
    // The first card, in the middle of the list, over the others.
    const engine::Vector2 centre = Part<engine::ui::RectTransform>("RecordCards").rect().center();
    // Checks first that the touch will land on the newest card. The container's last child is the
    // first card, and it lies on top where cards overlap.
    ASSERT_EQ(engine::ui::EventSystem::current().RaycastTopmost(centre), &Card("r2"));
    engine::Input::InjectTouch(3, engine::TouchPhase::Began, centre);
    // A frame runs between finger down and finger up so that the interface handles the two as
    // separate steps of one tap.
    Frames();
    engine::Input::InjectTouch(3, engine::TouchPhase::Ended, centre);
    Frames();
    ASSERT_TRUE(WaitForScene(GameUtils::GameRecordIndex));
    ASSERT_NE(GameManager::Instance.Get(), nullptr);
    // The chosen id travels to the replay scene in the app state, so it must still be set once
    // that scene has loaded.
    EXPECT_EQ(GameManager::Instance->currentRecordId, std::optional<std::string>("r2"));
}

TEST_F(RecordsPanelTest, CloseLeavesTheMenu) {
    // With nothing stored, the panel must still open, show its empty note and close again.
    OpenRecords();
    EXPECT_NE(GameObject::Find("RecordsEmpty"), nullptr);
    Tap("BtnCloseRecords");
    EXPECT_EQ(GameObject::Find("RecordsPanel"), nullptr);
    EXPECT_NE(GameObject::Find("StartButton"), nullptr);
}

}  // namespace

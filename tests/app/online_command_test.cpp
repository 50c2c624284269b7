// gridracer --headless --online create|join: two players without windows through the real
// game server, each its own gridracer process.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/online/room_fixture.h"
#include "tests/support/temp_data_folder.h"

namespace {

// A gridracer process with its own user data folder whose output is read line by line.
class Gridracer {
public:
    Gridracer(const std::string& arguments, const std::string& dataDir) {
        const std::string command = "GRIDRACER_DATA_DIR='" + dataDir + "' '" GRIDRACER_BINARY "' " + arguments + " 2>&1";
        pipe_ = popen(command.c_str(), "r");
    }
    ~Gridracer() {
        if (pipe_) pclose(pipe_);
    }

    // The next line, without its newline; false at the end of the output.
    bool Line(std::string& out) {
        if (!pipe_) return false;
        char buffer[1024];
        if (!fgets(buffer, sizeof buffer, pipe_)) return false;
        out = buffer;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return true;
    }
    // The rest of the output, and the exit code.
    int Finish(std::vector<std::string>& lines) {
        std::string line;
        while (Line(line)) lines.push_back(line);
        const int status = pclose(pipe_);
        pipe_ = nullptr;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    FILE* pipe_ = nullptr;
};

std::vector<std::string> Pieces(const std::vector<std::string>& lines) {
    std::vector<std::string> pieces;
    for (const std::string& line : lines) {
        if (line.rfind("piece ", 0) == 0) pieces.push_back(line);
    }
    return pieces;
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line == text) return true;
    }
    return false;
}

// The number of the results' gap line ("Distance 2nd: -X" or "Distance 1st: +X").
std::string Gap(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        for (const char* head : {"Distance 2nd: -", "Distance 1st: +"}) {
            if (line.rfind(head, 0) == 0) return line.substr(std::string(head).size());
        }
    }
    return {};
}

std::vector<std::string> CarLines(const std::vector<std::string>& lines) {
    std::vector<std::string> cars;
    for (const std::string& line : lines) {
        if (line.rfind("car ", 0) == 0) cars.push_back(line);
    }
    return cars;
}

TEST(OnlineCommand, TwoPlayersBuildOneTrackInTurnsAndRaceIt) {
    RoomServer server;
    ASSERT_GT(server.port(), 0);
    TempDataFolder first("online-create");
    TempDataFolder second("online-join");
    Gridracer creator("--headless --online create --width 6 --height 1 --server " + server.Address(), first.path());
    std::string roomLine;
    ASSERT_TRUE(creator.Line(roomLine));
    std::smatch code;
    ASSERT_TRUE(std::regex_match(roomLine, code, std::regex("room ([A-Z0-9]{6})"))) << roomLine;
    Gridracer joiner("--headless --online join " + code[1].str() + " --server " + server.Address(), second.path());
    std::vector<std::string> joined, created;
    ASSERT_EQ(joiner.Finish(joined), 0) << testing::PrintToString(joined);
    ASSERT_EQ(creator.Finish(created), 0) << testing::PrintToString(created);

    // One track: the same pieces in the same placing order on both screens.
    const std::vector<std::string> pieces = Pieces(created);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(Pieces(joined), pieces);
    const std::regex piece("piece [A-Za-z]+ [0-5] [0-5] 0 (0|90|180|270)");
    for (const std::string& line : pieces) EXPECT_TRUE(std::regex_match(line, piece)) << line;
    // The pieces come before the results; one car won on both screens.
    for (const std::vector<std::string>* lines : {&created, &joined}) {
        std::size_t lastPiece = 0, place = lines->size();
        for (std::size_t i = 0; i < lines->size(); ++i) {
            if ((*lines)[i].rfind("piece ", 0) == 0) lastPiece = i;
            if (place == lines->size() && ((*lines)[i] == "1st" || (*lines)[i] == "2nd")) place = i;
        }
        EXPECT_LT(lastPiece, place);
        EXPECT_LT(place, lines->size());
    }
    EXPECT_EQ(Has(created, "1st"), Has(joined, "2nd"));
    EXPECT_EQ(Has(created, "2nd"), Has(joined, "1st"));
    EXPECT_NE(Has(created, "1st"), Has(created, "2nd"));
    // One race on both screens: the gap carries the same number, and each car did the same.
    EXPECT_EQ(Gap(created), Gap(joined));
    EXPECT_FALSE(Gap(created).empty());
    const std::vector<std::string> cars = CarLines(created);
    ASSERT_EQ(cars.size(), 2u) << testing::PrintToString(created);
    EXPECT_EQ(CarLines(joined), cars);
    const std::regex car("car [01] time [0-9.]+ top [0-9.]+ average [0-9.]+ distance [0-9.]+ stacks [0-9]+");
    for (const std::string& line : cars) EXPECT_TRUE(std::regex_match(line, car)) << line;
    // A normal game is no trouble for the server: once both have left, its log holds no
    // dropped event and no closed connection.
    ASSERT_TRUE(server.WaitForLog("room closed"));
    for (const std::string& line : server.Log()) {
        EXPECT_NE(line.rfind("dropped", 0), 0u) << line;
        EXPECT_NE(line.rfind("closed", 0), 0u) << line;
    }
}

// The joiner's connection goes through a relay that resets it as its first turn arrives and
// again as the race starts: the room waits for it each time, both players finish, and both
// print the same track and the same race. The second reset keeps the joiner out for 3 s, so
// the creator has raced and left by then (its headless race takes well under that): the
// joiner's "startRace" may have gone with the connection, and the room gives it again before
// the other player's leave.
TEST(OnlineCommand, ConnectionResetsMidTurnAndMidRaceLeaveOneRoomAndOneRace) {
    RoomServer server;
    ASSERT_GT(server.port(), 0);
    TcpRelay relay(server.port(), nlohmann::json::array({{{"after", "isActiveControl"}, {"count", 1}, {"holdMs", 1500}},
                                                         {{"after", "startRace"}, {"count", 1}, {"holdMs", 3000}}}));
    TempDataFolder first("online-create");
    TempDataFolder second("online-join");
    Gridracer creator("--headless --online create --width 6 --height 1 --server " + server.Address(), first.path());
    std::string roomLine;
    ASSERT_TRUE(creator.Line(roomLine));
    std::smatch code;
    ASSERT_TRUE(std::regex_match(roomLine, code, std::regex("room ([A-Z0-9]{6})"))) << roomLine;
    Gridracer joiner("--headless --online join " + code[1].str() + " --server " + relay.Address(), second.path());
    std::vector<std::string> joined, created;
    const int joinerExit = joiner.Finish(joined);
    const int creatorExit = creator.Finish(created);
    ASSERT_EQ(joinerExit, 0) << testing::PrintToString(joined) << testing::PrintToString(created) << testing::PrintToString(server.Log());
    ASSERT_EQ(creatorExit, 0) << testing::PrintToString(created);
    EXPECT_EQ(relay.RuleCuts(), (std::vector<std::string>{"isActiveControl", "startRace"}));
    const std::vector<std::string> log = server.Log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("rejoined its room") != std::string::npos; }), 2)
        << testing::PrintToString(log);
    EXPECT_FALSE(Pieces(created).empty());
    EXPECT_EQ(Pieces(joined), Pieces(created));
    EXPECT_FALSE(Gap(created).empty());
    EXPECT_EQ(Gap(joined), Gap(created));
    const std::vector<std::string> cars = CarLines(created);
    ASSERT_EQ(cars.size(), 2u) << testing::PrintToString(created);
    EXPECT_EQ(CarLines(joined), cars);
}

TEST(OnlineCommand, RefusalsAndTroubleEndWithAMessage) {
    RoomServer server;
    ASSERT_GT(server.port(), 0);
    RoomServer stopped;
    const std::string nowhere = stopped.Address();
    stopped.Kill();
    TempDataFolder folder("online-trouble");
    struct Case {
        std::string arguments;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"--headless --online join ZZZZZZ --server " + server.Address(), 1, "gridracer: No room with this code"},
        {"--headless --online join ZZZZZZ --server " + nowhere, 1, "gridracer: Cannot reach the game server at " + nowhere},
        {"--headless --online", 2, "gridracer: --online needs create or join"},
        {"--headless --online join", 2, "gridracer: join needs a room code"},
        {"--headless --online create --width 5", 2, "gridracer: width must be an even number from 4 to 20"},
        {"--headless --online create --server ftp://x", 2,
         "gridracer: --server needs a ws://, wss://, http:// or https:// address (unsupported scheme ftp)"},
        {"--online create", 2, "gridracer: --online goes after --headless"},
    };
    for (const Case& c : cases) {
        Gridracer run(c.arguments, folder.path());
        std::vector<std::string> lines;
        EXPECT_EQ(run.Finish(lines), c.code) << c.arguments;
        ASSERT_FALSE(lines.empty()) << c.arguments;
        EXPECT_EQ(lines.front(), c.message) << c.arguments;
    }
}

// --server takes an address as a socket.io client does: ws, wss, http or https, a host, a port
// and a path that defaults to /socket.io/. The command types it into the room panel's address
// field, so the field takes the same forms. A join of a code that names no room shows that the
// game reached the server; an address it could not use ends before connecting, with code 2.
TEST(OnlineCommand, TheServerAddressTakesTheFormsOfASocketIoClient) {
    // Failed joins from one address are not slowed down here: every row joins once.
    RoomServer server(nlohmann::json{{"joinFreeFails", 1000}});
    ASSERT_GT(server.port(), 0);
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
    TempDataFolder folder("online-addresses");
    const std::string noRoom = "gridracer: No room with this code";
    const std::string unreachable = "gridracer: Cannot reach the game server at ";
    const std::string refused = "gridracer: --server needs a ws://, wss://, http:// or https:// address (";
    struct Case {
        std::string address;
        int code;
        // The first line, or its beginning for the refusals, whose reason follows.
        std::string message;
    };
    const Case cases[] = {
        {"ws://" + hostPort + "/socket.io/", 1, noRoom},
        {"ws://" + hostPort, 1, noRoom},
        {"http://" + hostPort, 1, noRoom},
        {"http://" + hostPort + "/", 1, noRoom},
        {"http://" + hostPort + "/socket.io/", 1, noRoom},
        {"HTTP://localhost:" + std::to_string(server.port()), 1, noRoom},
        // Taken, then used as given: the server answers on /socket.io/ only, and not with TLS.
        {"http://" + hostPort + "/rooms/", 1, unreachable + "http://" + hostPort + "/rooms/"},
        {"https://" + hostPort, 1, unreachable + "https://" + hostPort},
        {"wss://" + hostPort, 1, unreachable + "wss://" + hostPort},
        {hostPort, 2, refused + "address without a scheme"},
        {"ftp://" + hostPort, 2, refused + "unsupported scheme ftp"},
        {"http://", 2, refused + "invalid host"},
        {"http://user@" + hostPort, 2, refused + "user info in the address is not supported"},
        {"http://" + hostPort + "/a b", 2, refused},
    };
    for (const Case& c : cases) {
        Gridracer run("--headless --online join ZZZZZZ --server '" + c.address + "'", folder.path());
        std::vector<std::string> lines;
        EXPECT_EQ(run.Finish(lines), c.code) << c.address;
        ASSERT_FALSE(lines.empty()) << c.address;
        EXPECT_EQ(lines.front().substr(0, c.message.size()), c.message) << c.address;
    }
}

// The other player leaves before the race, from either seat: the headless player ends soon
// with the reason, not after its ten-minute wait.
TEST(OnlineCommand, TheOtherPlayerLeavingBeforeTheRaceEndsItWithAMessage) {
    RoomServer server;
    ASSERT_GT(server.port(), 0);
    for (const bool headlessCreates : {true, false}) {
        SCOPED_TRACE(headlessCreates ? "the headless player made the room" : "the headless player joined");
        TempDataFolder folder("online-left");
        OtherPlayer other(server.Address());
        const auto until = [&](const std::function<bool()>& done) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (!done() && std::chrono::steady_clock::now() < deadline) {
                other.Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return done();
        };
        ASSERT_TRUE(until([&] { return other.Count("register") > 0; }));
        std::unique_ptr<Gridracer> player;
        if (headlessCreates) {
            player = std::make_unique<Gridracer>("--headless --online create --width 6 --height 1 --server " + server.Address(), folder.path());
            std::string roomLine;
            ASSERT_TRUE(player->Line(roomLine));
            ASSERT_EQ(roomLine.rfind("room ", 0), 0u) << roomLine;
            other.client().Emit("joinGame", {{"roomcode", roomLine.substr(5)}, {"sizexz", 0}, {"sizey", 0}, {"carcolor", "00FF00"}});
        } else {
            other.client().Emit("createGame", {{"roomcode", ""}, {"sizexz", 6}, {"sizey", 1}, {"carcolor", "00FF00"}});
            ASSERT_TRUE(until([&] { return other.Count("sendRoomCode") > 0; }));
            const std::string code = other.Last("sendRoomCode").value("roomcode", "");
            player = std::make_unique<Gridracer>("--headless --online join " + code + " --server " + server.Address(), folder.path());
        }
        ASSERT_TRUE(until([&] { return other.Count("joinGame") > 0; }));
        other.client().Emit("startGame");
        // Both scenes are up once the first turn is given.
        ASSERT_TRUE(until([&] { return other.Count("isActiveControl") + other.Count("viewItem") > 0; }));
        other.client().Emit("disconnect");
        other.client().Close();
        const auto left = std::chrono::steady_clock::now();
        std::vector<std::string> lines;
        EXPECT_EQ(player->Finish(lines), 1) << testing::PrintToString(lines);
        EXPECT_LT(std::chrono::steady_clock::now() - left, std::chrono::seconds(5));
        EXPECT_TRUE(Has(lines, "gridracer: The other player left the room")) << testing::PrintToString(lines);
    }
}

// A lying server's room sizes (-50 aborted the headless player, 1000 overflowed its planner's
// stack, 30000 ran it out of memory): it ends with the message instead.
TEST(OnlineCommand, ARoomTheGameCannotOpenEndsWithTheMessage) {
    for (const char* room : {R"({"sizexz":-50})", R"({"sizexz":1000})", R"({"sizexz":30000})", R"({"sizexz":6,"sizey":-50})"}) {
        SCOPED_TRACE(room);
        sio_test::NodeProcess liar(sio_test::SourceDir() + "/tests/game/online/hostile_server.js", {room});
        const int port = liar.WaitForPort();
        ASSERT_GT(port, 0);
        TempDataFolder folder("online-liar");
        Gridracer player("--headless --online join LIAR22 --server ws://127.0.0.1:" + std::to_string(port) + "/socket.io/", folder.path());
        std::vector<std::string> lines;
        EXPECT_EQ(player.Finish(lines), 1) << testing::PrintToString(lines);
        EXPECT_TRUE(Has(lines, "gridracer: The game server sent a room this game cannot open")) << testing::PrintToString(lines);
    }
}

}  // namespace

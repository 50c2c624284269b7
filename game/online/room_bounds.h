#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>

// How much of what a game server sends one room may take: events of a kind per second, and
// things placed or shown in all. What is beyond is dropped; each kind of drop is logged once
// per room, not once per event, so a flood cannot flood the log too.
namespace Project::Networking {

class RoomBounds {
public:
    using Clock = std::chrono::steady_clock;

    // A kind of event limited per second: burst at once, then rate a second.
    struct Rate {
        double perSecond;
        double burst;
    };

    // Chat lines in all: a long room's worth. (Stacks and pieces in all are capped by the
    // cells of the room's grid, which the caller knows.)
    static constexpr std::size_t kMaxChatLines = 500;
    // Well above what the game server lets through (two chat lines a second a player, one
    // stack list a room, a piece a turn), far below a flood.
    static constexpr Rate kChatRate{10.0, 20.0};
    static constexpr Rate kSpawnRate{20.0, 40.0};
    static constexpr Rate kStackListRate{2.0, 4.0};

    // A new room: every count and log starts again.
    void StartRoom();

    // True when one more event of this kind fits this second; else false, and logged once.
    bool Admit(const std::string& kind, const Rate& rate, Clock::time_point now = Clock::now());
    // True when one more thing of this kind fits the room; else false, and logged once.
    bool Take(const std::string& kind, std::size_t cap);
    // How many of this kind the room still has room for under cap.
    std::size_t Room(const std::string& kind, std::size_t cap) const;
    // Counts n things of this kind as taken.
    void Count(const std::string& kind, std::size_t n) { taken_[kind] += n; }

    // Logs "room: <what>" the first time this kind is dropped in the room; later ones are
    // only counted.
    void Drop(const std::string& kind, const std::string& what);
    std::size_t Dropped(const std::string& kind) const;

private:
    struct Bucket {
        double tokens = 0.0;
        Clock::time_point last;
        bool started = false;
    };

    std::map<std::string, Bucket> buckets_;
    std::map<std::string, std::size_t> taken_;
    std::map<std::string, std::size_t> dropped_;
};

}  // namespace Project::Networking

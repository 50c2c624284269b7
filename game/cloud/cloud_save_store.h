#pragma once

#include <functional>
#include <string>

namespace net {
class AuthClient;
class FirestoreClient;
}  // namespace net

// Moves the cloud copy of the track saves to and from the player's documents in the layout of
// cloud_save_layout: one document while the copy fits, parts and a manifest written last
// beyond that. A download reads what one upload wrote: when the manifest it started from is
// replaced while it reads, it starts again from the new one. Each upload removes the parts
// that are not its own (those of the upload before and of any upload cut short).
namespace cloud_save_store {

enum class Failure {
    None,
    // Download: there is no cloud copy.
    NoCopy,
    // The cloud service (or the sign-in service, for a token) could not be reached.
    Unreachable,
    // The session was refused for good (account disabled or deleted, refresh token revoked).
    SessionEnded,
    // An answer was over the size limit.
    TooLarge,
    // The service refused the request for another reason; detail names it.
    Refused,
};

struct Outcome {
    Failure failure = Failure::None;
    // The service's or the transport's words, for the log and the command line's detail line.
    std::string detail;
    bool Ok() const { return failure == Failure::None; }
};

struct DownloadOutcome : Outcome {
    // The cloud copy's text and the service's update time of the copy.
    std::string text;
    std::string updateTime;
};

// Where the copy lives: the document client, the account (to tell a dead session from a dead
// network; may be null) and "users/{user id}".
struct Place {
    net::FirestoreClient* store = nullptr;
    net::AuthClient* auth = nullptr;
    std::string userRef;
};

// Documents written or read so far of all there are.
using Progress = std::function<void(int done, int total)>;

// Replaces the cloud copy with text (a collection of `saves` saves).
void Upload(const Place& place, std::string text, int saves, Progress progress, std::function<void(const Outcome&)> done);
// Reads the whole cloud copy.
void Download(const Place& place, Progress progress, std::function<void(const DownloadOutcome&)> done);

// Called after each part an upload writes, with the parts written and the step that goes on;
// tests hold an upload between its parts here. Empty: go on at once.
inline std::function<void(int written, std::function<void()> goOn)> betweenParts;

}  // namespace cloud_save_store

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/cloud/cloud_settings.h"
#include "net/cloud/firestore_value.h"
#include "net/cloud/webchannel_reader.h"
#include "net/http/http_client.h"

namespace engine {
class MainThreadQueue;
}

namespace net {

// One document as read or watched.
struct DocumentSnapshot {
    // Path below the database's documents, e.g. "users/abc/Documents/LoginInfo".
    std::string path;
    // False when the document does not exist.
    bool exists = false;
    // The document's fields; empty when it does not exist.
    FieldMap fields;
    // The service's last-change time of the document; empty when it does not exist.
    std::string updateTime;

    friend bool operator==(const DocumentSnapshot& a, const DocumentSnapshot& b) = default;
};

// Outcome of a one-time read.
struct ReadResult {
    enum class Status { Found, Missing, Failed };
    Status status = Status::Failed;
    // The document; exists only when Found.
    DocumentSnapshot document;
    // What went wrong when Failed ("PERMISSION_DENIED", a transport error, ...).
    std::string error;
    // Failed because the service could not be reached (or stayed unavailable) within the budget.
    bool unreachable = false;
    // Failed because the answer was over the size limit of an answer.
    bool tooLarge = false;
};

// Outcome of a write.
struct WriteResult {
    // True once the service has stored the document.
    bool ok = false;
    // What went wrong otherwise.
    std::string error;
    // Failed because the service could not be reached (or stayed unavailable) within the budget.
    bool unreachable = false;
};

// Outcome of listing a collection.
struct ListResult {
    bool ok = false;
    // Paths of the documents in the collection, below the database's documents.
    std::vector<std::string> paths;
    std::string error;
    bool unreachable = false;
};

// Cloud Firestore over its public REST API v1: read a document once, replace a document
// whole, and watch one document through the Listen channel (WebChannel over HTTP). Every
// request carries the ID token from `tokens` as a Bearer token. Reads and writes that meet a
// network error, 429 or a 5xx answer are sent again with back-off; one refused with 401 gets a
// new token from `refresh` once and is repeated. Operations are called on the main thread;
// every result arrives there through the queue.
class FirestoreClient {
public:
    // Asks for a current ID token and hands it to the callback (empty: send no token).
    using TokenSource = std::function<void(std::function<void(const std::string&)>)>;
    using ReadCallback = std::function<void(const ReadResult&)>;
    using WriteCallback = std::function<void(const WriteResult&)>;
    using ListCallback = std::function<void(const ListResult&)>;
    using SnapshotCallback = std::function<void(const DocumentSnapshot&)>;
    using ErrorCallback = std::function<void(const std::string& error)>;
    using WatchId = std::uint64_t;

    // Back-off between reconnection attempts of a watch: the first wait and the longest.
    static constexpr std::chrono::milliseconds kFirstRetry{500};
    static constexpr std::chrono::milliseconds kLongestRetry{30000};
    // Tries of one read or write before it reports the failure (waits of 0.5, 1, 2, 4 s between).
    static constexpr int kMostAttempts = 5;
    // No try of a read or write starts later than this after the first, and a try's connection
    // set-up, or a silence in its answer, ends by then: a service that cannot be reached, or that
    // takes requests and never answers, is reported within this time.
    static constexpr std::chrono::milliseconds kCallBudget{8000};

    // `refresh` hands over a newly issued token (for a refused one); none: 401 is final.
    FirestoreClient(CloudSettings settings, engine::MainThreadQueue& queue, TokenSource tokens, TokenSource refresh = {});
    ~FirestoreClient();
    FirestoreClient(const FirestoreClient&) = delete;
    FirestoreClient& operator=(const FirestoreClient&) = delete;

    // Reads the document at `path` ("collection/doc[/collection/doc...]") once.
    void Get(const std::string& path, ReadCallback done);

    // Replaces the document at `path` with exactly `fields` (no merge), creating it if needed.
    void Set(const std::string& path, const FieldMap& fields, WriteCallback done);

    // Deletes the document at `path`; deleting a missing document succeeds.
    void Delete(const std::string& path, WriteCallback done);

    // The documents of the collection at `collectionPath` ("collection[/doc/collection...]"),
    // names only, all pages.
    void List(const std::string& collectionPath, ListCallback done);

    // Watches one document: `onSnapshot` gets the current state as soon as the service has it,
    // and again after every change (also when the document is deleted or created). Dropped
    // connections and expired tokens are reconnected with back-off; the snapshot is not
    // repeated when nothing changed meanwhile. A refused token is renewed before the next
    // connection; while no new token can be had, the watch only asks for one (with back-off)
    // and sends nothing to the service. A refusal that retrying cannot mend (security rules, a
    // bad path) ends the watch and goes to `onError`.
    WatchId Watch(const std::string& path, SnapshotCallback onSnapshot, ErrorCallback onError = {});

    // Ends a watch; its callbacks are not called again.
    void StopWatch(WatchId id);

    // True when `path` names a document: an even number of non-empty segments, none "." or "..".
    static bool IsDocumentPath(const std::string& path);

private:
    struct WatchState;
    struct Call;

    void Send(std::shared_ptr<Call> call);
    void ListPage(std::shared_ptr<ListResult> result, std::string collectionPath, std::string pageToken, ListCallback done);
    void WithFreshToken(std::function<void(const std::string&)> next);
    std::string DocumentUrl(const std::string& path) const;
    std::string ChannelUrl() const;
    void WithToken(std::function<void(const std::string&)> next);

    void Connect(WatchId id);
    void OnHandshake(WatchId id, const HttpResponse& response);
    void OpenBackChannel(WatchId id);
    void OnBackChannelData(WatchId id, std::string_view text);
    void OnBackChannelDone(WatchId id, const HttpResponse& response);
    void HandleEntry(WatchState& watch, const WebChannelEntry& entry);
    void HandleListenResponse(WatchState& watch, const nlohmann::json& message);
    void Retry(WatchId id, const std::string& why);
    void Fail(WatchId id, const std::string& error);
    void Terminate(const WatchState& watch);

    CloudSettings settings_;
    TokenSource tokens_;
    TokenSource refresh_;
    HttpClient http_;
    std::map<WatchId, std::unique_ptr<WatchState>> watches_;
    WatchId nextWatch_ = 1;
    // Guards callbacks (token answers) that may arrive after the client is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace net

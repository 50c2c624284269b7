#include "net/cloud/firestore_client.h"

#include <algorithm>
#include <random>

#include "net/cloud/cloud_json.h"

namespace net {

namespace {

using nlohmann::json;

// Listen target id used on every channel; one channel carries one document.
constexpr int kTargetId = 2;

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// A random token for the "zx" cache-buster of channel requests.
std::string RandomText() {
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string text;
    for (int i = 0; i < 12; ++i) text.push_back(kDigits[engine() % 36]);
    return text;
}

std::int64_t RandomRequestId() {
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    return 10000 + static_cast<std::int64_t>(engine() % 90000);
}

// "PERMISSION_DENIED" from {"error": {"status": ...}}, else the HTTP status or transport error.
std::string ServiceError(const HttpResponse& response) {
    if (!response.error.empty()) return response.error;
    json body = ParseReply(response.body);
    if (body.is_array() && !body.empty()) body = body[0];  // some errors come as a one-element list
    if (body.is_object()) {
        if (auto error = body.find("error"); error != body.end() && error->is_object()) {
            if (auto status = error->find("status"); status != error->end() && status->is_string()) {
                return status->get<std::string>();
            }
        }
    }
    return "HTTP " + std::to_string(response.status);
}

// gRPC status codes of listen errors that a reconnect cannot mend.
bool IsPermanent(int code) {
    return code == 3 /*INVALID_ARGUMENT*/ || code == 5 /*NOT_FOUND*/ || code == 7 /*PERMISSION_DENIED*/ ||
           code == 9 /*FAILED_PRECONDITION*/ || code == 12 /*UNIMPLEMENTED*/;
}

bool IsPermanent(const std::string& status) {
    return status == "INVALID_ARGUMENT" || status == "NOT_FOUND" || status == "PERMISSION_DENIED" ||
           status == "FAILED_PRECONDITION" || status == "UNIMPLEMENTED";
}

std::string StatusName(int code) {
    switch (code) {
        case 1: return "CANCELLED";
        case 3: return "INVALID_ARGUMENT";
        case 4: return "DEADLINE_EXCEEDED";
        case 5: return "NOT_FOUND";
        case 7: return "PERMISSION_DENIED";
        case 8: return "RESOURCE_EXHAUSTED";
        case 9: return "FAILED_PRECONDITION";
        case 12: return "UNIMPLEMENTED";
        case 13: return "INTERNAL";
        case 14: return "UNAVAILABLE";
        case 16: return "UNAUTHENTICATED";
        default: return "status " + std::to_string(code);
    }
}

// A string member of an object; empty when absent or of another kind.
std::string TextMember(const json& object, const char* key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool ListsTarget(const json& message, const char* key) {
    auto it = message.find(key);
    if (it == message.end() || !it->is_array()) return false;
    return std::any_of(it->begin(), it->end(), [](const json& id) { return id.is_number_integer() && id.get<int>() == kTargetId; });
}

// Reads a document resource into a snapshot; nullopt when it is malformed.
std::optional<DocumentSnapshot> DecodeDocument(const json& document, const std::string& path) {
    if (!document.is_object()) return std::nullopt;
    auto fields = DecodeFields(document.contains("fields") ? document["fields"] : json());
    if (!fields) return std::nullopt;
    DocumentSnapshot snapshot;
    snapshot.path = path;
    snapshot.exists = true;
    snapshot.fields = std::move(*fields);
    if (auto it = document.find("updateTime"); it != document.end() && it->is_string()) snapshot.updateTime = it->get<std::string>();
    return snapshot;
}

}  // namespace

// One watched document and the state of its channel.
struct FirestoreClient::WatchState {
    WatchId id = 0;
    // Path below the documents, and the full resource name sent in the listen request.
    std::string path;
    std::string documentName;
    SnapshotCallback onSnapshot;
    ErrorCallback onError;

    // The channel session: id, the session header value, the last array id seen, the request counter.
    std::string sid;
    std::string gsessionid;
    std::int64_t lastArrayId = -1;
    std::int64_t rid = 0;
    std::string token;
    // The handshake, the back channel or the retry timer now running; 0 when none.
    HttpClient::RequestId request = 0;
    WebChannelReader reader;
    // The server closed the session ("close" or "stop"); the next back channel needs a new one.
    bool sessionOver = false;
    // The back channel now open has delivered at least one entry.
    bool receivedData = false;

    // The target: current once the server has sent everything up to now.
    bool current = false;
    // The document as the changes so far describe it.
    DocumentSnapshot pending;
    // The last snapshot handed to the caller.
    std::optional<DocumentSnapshot> delivered;
    std::chrono::milliseconds backoff = kFirstRetry;
    // The service refused the token: the next connection waits for a newly issued one.
    bool needsFreshToken = false;
};

// One read or write on its way: how to build the request for a token, what to do with the
// final answer, and how often it has been tried.
struct FirestoreClient::Call {
    std::function<HttpRequest(const std::string& token)> build;
    std::function<void(HttpResponse)> done;
    int attempts = 0;
    // When the first try started; later tries fit in kCallBudget from here.
    std::chrono::steady_clock::time_point started;
    bool refreshed = false;
    bool freshToken = false;
    std::chrono::milliseconds wait = kFirstRetry;
};

FirestoreClient::FirestoreClient(CloudSettings settings, engine::MainThreadQueue& queue, TokenSource tokens, TokenSource refresh)
    : settings_(std::move(settings)), tokens_(std::move(tokens)), refresh_(std::move(refresh)), http_(queue) {}

FirestoreClient::~FirestoreClient() { *alive_ = false; }

bool FirestoreClient::IsDocumentPath(const std::string& path) {
    if (path.empty()) return false;
    const std::vector<std::string> parts = Split(path);
    if (parts.size() % 2 != 0) return false;
    return std::none_of(parts.begin(), parts.end(), [](const std::string& part) {
        return part.empty() || part == "." || part == ".." || part.size() > 1500;
    });
}

std::string FirestoreClient::DocumentUrl(const std::string& path) const {
    std::string url = settings_.FirestoreBase() + "/v1/projects/" + HttpClient::Escape(settings_.projectId) +
                      "/databases/(default)/documents";
    for (const std::string& part : Split(path)) url += "/" + HttpClient::Escape(part);
    return url;
}

std::string FirestoreClient::ChannelUrl() const {
    return settings_.FirestoreBase() + "/google.firestore.v1.Firestore/Listen/channel?database=" +
           HttpClient::Escape(settings_.DatabaseName());
}

void FirestoreClient::WithToken(std::function<void(const std::string&)> next) {
    if (!tokens_) {
        next(std::string());
        return;
    }
    tokens_([alive = std::weak_ptr<bool>(alive_), next = std::move(next)](const std::string& token) {
        if (auto a = alive.lock(); a && *a) next(token);
    });
}

void FirestoreClient::WithFreshToken(std::function<void(const std::string&)> next) {
    if (!refresh_) return WithToken(std::move(next));
    refresh_([alive = std::weak_ptr<bool>(alive_), next = std::move(next)](const std::string& token) {
        if (auto a = alive.lock(); a && *a) next(token);
    });
}

namespace {
// A write body this small takes well under a second on any link.
constexpr std::size_t kSmallBody = 64 * 1024;

// Answers worth another try: no answer at all, too many requests, or a server-side failure.
bool IsPassing(const HttpResponse& response) {
    return !response.error.empty() || response.status == 0 || response.status == 429 || response.status >= 500;
}
}  // namespace

void FirestoreClient::Send(std::shared_ptr<Call> call) {
    if (call->attempts == 0) call->started = std::chrono::steady_clock::now();
    auto next = [this, call](const std::string& token) {
        ++call->attempts;
        HttpRequest request = call->build(token);
        const auto spent = std::chrono::steady_clock::now() - call->started;
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(kCallBudget - spent).count();
        request.connectTimeoutSeconds = std::clamp<long>(static_cast<long>(left), 1, request.connectTimeoutSeconds);
        // A service that takes the request and then says nothing is dropped within the budget
        // too; a transfer that moves data may take longer.
        if (request.stallSeconds == 0) request.stallSeconds = std::max<long>(static_cast<long>(left), 1);
        // The bytes of a sent body count as movement for a few seconds; a small write has no
        // reason to outlast the budget, so it gets the budget as its whole time.
        if (!request.body.empty() && request.body.size() < kSmallBody) {
            request.timeoutSeconds = std::clamp<long>(static_cast<long>(left), 1, request.timeoutSeconds);
        }
        http_.Send(std::move(request), [this, call](HttpResponse response) {
            if (response.error.empty() && response.status == 401 && !call->refreshed && refresh_) {
                call->refreshed = true;
                call->freshToken = true;
                return Send(call);
            }
            const auto wait = call->wait;
            const bool inBudget = std::chrono::steady_clock::now() - call->started + wait < kCallBudget;
            if (IsPassing(response) && !response.tooLarge && call->attempts < kMostAttempts && inBudget) {
                call->wait = std::min(call->wait * 2, kLongestRetry);
                call->freshToken = false;
                http_.After(wait, [this, call] { Send(call); });
                return;
            }
            call->done(std::move(response));
        });
    };
    if (call->freshToken) WithFreshToken(std::move(next));
    else WithToken(std::move(next));
}

void FirestoreClient::Get(const std::string& path, ReadCallback done) {
    if (!IsDocumentPath(path)) {
        ReadResult result;
        result.error = "INVALID_PATH";
        http_.After(std::chrono::milliseconds(0), [done = std::move(done), result] { if (done) done(result); });
        return;
    }
    auto call = std::make_shared<Call>();
    call->build = [this, path](const std::string& token) {
        HttpRequest request;
        request.url = DocumentUrl(path);
        if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
        return request;
    };
    call->done = [path, done = std::move(done)](HttpResponse response) {
        ReadResult result;
        if (response.Ok()) {
            auto snapshot = DecodeDocument(ParseReply(response.body), path);
            if (snapshot) {
                result.status = ReadResult::Status::Found;
                result.document = std::move(*snapshot);
            } else {
                result.error = "MALFORMED_DOCUMENT";
            }
        } else if (response.error.empty() && response.status == 404) {
            result.status = ReadResult::Status::Missing;
            result.document.path = path;
        } else {
            result.error = ServiceError(response);
            result.unreachable = IsPassing(response) && !response.tooLarge;
            result.tooLarge = response.tooLarge;
        }
        if (done) done(result);
    };
    Send(std::move(call));
}

void FirestoreClient::Set(const std::string& path, const FieldMap& fields, WriteCallback done) {
    if (!IsDocumentPath(path)) {
        http_.After(std::chrono::milliseconds(0), [done = std::move(done)] { if (done) done(WriteResult{false, "INVALID_PATH"}); });
        return;
    }
    // Without an update mask the service replaces the whole document.
    std::string body = json{{"fields", EncodeFields(fields)}}.dump();
    auto call = std::make_shared<Call>();
    call->build = [this, path, body = std::move(body)](const std::string& token) {
        HttpRequest request;
        request.method = "PATCH";
        request.url = DocumentUrl(path);
        request.headers.emplace_back("Content-Type", "application/json");
        if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
        request.body = body;
        return request;
    };
    call->done = [done = std::move(done)](HttpResponse response) {
        WriteResult result;
        result.ok = response.Ok();
        if (!result.ok) {
            result.error = ServiceError(response);
            result.unreachable = IsPassing(response);
        }
        if (done) done(result);
    };
    Send(std::move(call));
}

void FirestoreClient::Delete(const std::string& path, WriteCallback done) {
    if (!IsDocumentPath(path)) {
        http_.After(std::chrono::milliseconds(0), [done = std::move(done)] { if (done) done(WriteResult{false, "INVALID_PATH"}); });
        return;
    }
    auto call = std::make_shared<Call>();
    call->build = [this, path](const std::string& token) {
        HttpRequest request;
        request.method = "DELETE";
        request.url = DocumentUrl(path);
        if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
        return request;
    };
    call->done = [done = std::move(done)](HttpResponse response) {
        WriteResult result;
        result.ok = response.Ok() || (response.error.empty() && response.status == 404);
        if (!result.ok) {
            result.error = ServiceError(response);
            result.unreachable = IsPassing(response);
        }
        if (done) done(result);
    };
    Send(std::move(call));
}

void FirestoreClient::List(const std::string& collectionPath, ListCallback done) {
    const bool collection = !collectionPath.empty() && IsDocumentPath(collectionPath + "/x");
    if (!collection) {
        http_.After(std::chrono::milliseconds(0), [done = std::move(done)] {
            ListResult result;
            result.error = "INVALID_PATH";
            if (done) done(result);
        });
        return;
    }
    ListPage(std::make_shared<ListResult>(), collectionPath, std::string(), std::move(done));
}

void FirestoreClient::ListPage(std::shared_ptr<ListResult> result, std::string collectionPath, std::string pageToken,
                               ListCallback done) {
    auto call = std::make_shared<Call>();
    call->build = [this, collectionPath, pageToken](const std::string& token) {
        HttpRequest request;
        // Names are what is wanted; the mask keeps the answer small (a field name that no
        // document need have: documents without it come with their names only).
        request.url = DocumentUrl(collectionPath) + "?pageSize=300&mask.fieldPaths=index";
        if (!pageToken.empty()) request.url += "&pageToken=" + HttpClient::Escape(pageToken);
        if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
        return request;
    };
    call->done = [this, result, collectionPath, done = std::move(done)](HttpResponse response) {
        if (!response.Ok()) {
            result->error = ServiceError(response);
            result->unreachable = IsPassing(response) && !response.tooLarge;
            if (done) done(*result);
            return;
        }
        const json body = ParseReply(response.body);
        const std::string prefix = settings_.DatabaseName() + "/documents/";
        if (body.is_object() && body.contains("documents") && body["documents"].is_array()) {
            for (const json& document : body["documents"]) {
                const std::string name = TextMember(document, "name");
                if (name.rfind(prefix, 0) == 0) result->paths.push_back(name.substr(prefix.size()));
            }
        }
        const std::string next = TextMember(body, "nextPageToken");
        if (next.empty()) {
            result->ok = true;
            if (done) done(*result);
            return;
        }
        ListPage(result, collectionPath, next, done);
    };
    Send(std::move(call));
}

FirestoreClient::WatchId FirestoreClient::Watch(const std::string& path, SnapshotCallback onSnapshot, ErrorCallback onError) {
    const WatchId id = nextWatch_++;
    auto watch = std::make_unique<WatchState>();
    watch->id = id;
    watch->path = path;
    watch->documentName = settings_.DatabaseName() + "/documents/" + path;
    watch->onSnapshot = std::move(onSnapshot);
    watch->onError = std::move(onError);
    watch->pending.path = path;
    watches_[id] = std::move(watch);
    if (!IsDocumentPath(path)) {
        // Reported from the queue like any other result, never from inside Watch.
        auto& state = *watches_[id];
        state.request = http_.After(std::chrono::milliseconds(0), [this, id] { Fail(id, "INVALID_PATH"); });
        return id;
    }
    Connect(id);
    return id;
}

void FirestoreClient::StopWatch(WatchId id) {
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    if (it->second->request) http_.Cancel(it->second->request);
    Terminate(*it->second);
    watches_.erase(it);
}

void FirestoreClient::Connect(WatchId id) {
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    it->second->request = 0;
    auto open = [this, id](const std::string& token) {
        auto found = watches_.find(id);
        if (found == watches_.end() || found->second->request != 0) return;
        WatchState& watch = *found->second;
        if (watch.needsFreshToken) {
            if (token.empty()) {
                // No new token yet: ask again later, without bothering the service meanwhile.
                const auto wait = watch.backoff;
                watch.backoff = std::min(watch.backoff * 2, kLongestRetry);
                watch.request = http_.After(wait, [this, id] { Connect(id); });
                return;
            }
            watch.needsFreshToken = false;
        }
        watch.token = token;
        watch.rid = RandomRequestId();
        watch.sid.clear();
        watch.gsessionid.clear();
        watch.lastArrayId = -1;
        watch.sessionOver = false;
        watch.current = false;
        watch.pending = DocumentSnapshot{};
        watch.pending.path = watch.path;

        const json listen = {{"database", settings_.DatabaseName()},
                             {"addTarget", {{"documents", {{"documents", json::array({watch.documentName})}}},
                                            {"targetId", kTargetId}}}};
        HttpRequest request;
        request.method = "POST";
        request.url = ChannelUrl() + "&VER=8&RID=" + std::to_string(watch.rid) +
                      "&CVER=22&X-HTTP-Session-Id=gsessionid&zx=" + RandomText() + "&t=1";
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                           {"google-cloud-resource-prefix", settings_.DatabaseName()},
                           {"x-goog-request-params", "database=" + HttpClient::Escape(settings_.DatabaseName())}};
        if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
        request.body = "count=1&ofs=0&req0___data__=" + HttpClient::Escape(listen.dump());
        watch.request = http_.Send(std::move(request), [this, id](HttpResponse response) { OnHandshake(id, response); });
    };
    if (it->second->needsFreshToken) WithFreshToken(std::move(open));
    else WithToken(std::move(open));
}

void FirestoreClient::OnHandshake(WatchId id, const HttpResponse& response) {
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    WatchState& watch = *it->second;
    watch.request = 0;
    if (!response.Ok()) {
        const std::string error = ServiceError(response);
        if (IsPermanent(error)) return Fail(id, error);
        if (response.status == 401 || error == "UNAUTHENTICATED") watch.needsFreshToken = true;
        return Retry(id, "handshake: " + error);
    }
    WebChannelReader reader;
    std::vector<WebChannelEntry> entries;
    if (!reader.Feed(response.body, entries)) return Retry(id, "handshake framing");
    for (const WebChannelEntry& entry : entries) {
        watch.lastArrayId = std::max(watch.lastArrayId, entry.arrayId);
        const json& payload = entry.payload;
        if (payload.is_array() && payload.size() >= 2 && payload[0] == "c" && payload[1].is_string()) {
            watch.sid = payload[1].get<std::string>();
        }
    }
    if (watch.sid.empty()) return Retry(id, "handshake without a session");
    if (auto header = response.headers.find("x-http-session-id"); header != response.headers.end()) {
        watch.gsessionid = header->second;
    }
    OpenBackChannel(id);
}

void FirestoreClient::OpenBackChannel(WatchId id) {
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    WatchState& watch = *it->second;
    watch.reader.Reset();
    watch.receivedData = false;
    HttpRequest request;
    request.url = ChannelUrl();
    if (!watch.gsessionid.empty()) request.url += "&gsessionid=" + HttpClient::Escape(watch.gsessionid);
    request.url += "&VER=8&RID=rpc&SID=" + HttpClient::Escape(watch.sid) + "&AID=" + std::to_string(watch.lastArrayId) +
                   "&TYPE=xmlhttp&CI=0&zx=" + RandomText() + "&t=1";
    request.headers = {{"google-cloud-resource-prefix", settings_.DatabaseName()}};
    if (!watch.token.empty()) request.headers.emplace_back("Authorization", "Bearer " + watch.token);
    // A live channel carries keep-alive entries; a silent one is dead.
    request.timeoutSeconds = 0;
    request.stallSeconds = 90;
    watch.request = http_.Stream(
        std::move(request), [this, id](std::string_view text) { OnBackChannelData(id, text); },
        [this, id](HttpResponse response) { OnBackChannelDone(id, response); });
}

void FirestoreClient::OnBackChannelData(WatchId id, std::string_view text) {
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    std::vector<WebChannelEntry> entries;
    if (!it->second->reader.Feed(text, entries)) return Retry(id, "channel framing");
    for (const WebChannelEntry& entry : entries) {
        // Entries may call back into the caller, which may stop the watch.
        auto found = watches_.find(id);
        if (found == watches_.end()) return;
        WatchState& watch = *found->second;
        if (entry.arrayId <= watch.lastArrayId) continue;  // already seen before a reconnect
        watch.lastArrayId = entry.arrayId;
        watch.receivedData = true;
        HandleEntry(watch, entry);
    }
}

void FirestoreClient::OnBackChannelDone(WatchId id, const HttpResponse& response) {
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    WatchState& watch = *it->second;
    watch.request = 0;
    if (!response.error.empty() || response.status != 200) {
        if (response.status == 401) watch.needsFreshToken = true;
        return Retry(id, "channel: " + ServiceError(response));
    }
    if (watch.sessionOver || !watch.receivedData) return Retry(id, "channel closed");
    // The server ends long polls from time to time; the session goes on with a new one.
    OpenBackChannel(id);
}

void FirestoreClient::HandleEntry(WatchState& watch, const WebChannelEntry& entry) {
    const json& payload = entry.payload;
    if (!payload.is_array() || payload.empty()) return;
    if (payload[0].is_string()) {
        const std::string kind = payload[0].get<std::string>();
        if (kind == "close" || kind == "stop") watch.sessionOver = true;
        return;  // "noop" keeps the channel alive
    }
    const WatchId id = watch.id;
    for (const json& message : payload) {
        auto found = watches_.find(id);
        if (found == watches_.end()) return;
        if (message.is_object()) HandleListenResponse(*found->second, message);
    }
}

void FirestoreClient::HandleListenResponse(WatchState& watch, const json& message) {
    const WatchId id = watch.id;
    if (auto error = message.find("error"); error != message.end()) {
        std::string status = "UNKNOWN";
        if (error->is_object() && error->contains("status") && (*error)["status"].is_string()) status = (*error)["status"];
        if (IsPermanent(status)) return Fail(id, status);
        if (status == "UNAUTHENTICATED") watch.needsFreshToken = true;
        return Retry(id, "listen error: " + status);
    }
    if (auto change = message.find("targetChange"); change != message.end() && change->is_object()) {
        const std::string type = change->value("targetChangeType", std::string("NO_CHANGE"));
        const bool ours = ListsTarget(*change, "targetIds");
        if (type == "REMOVE" && (ours || !change->contains("targetIds"))) {
            int code = 13;
            if (auto cause = change->find("cause"); cause != change->end() && cause->is_object()) code = cause->value("code", 13);
            if (IsPermanent(code)) return Fail(id, StatusName(code));
            if (code == 16) watch.needsFreshToken = true;
            return Retry(id, "target removed: " + StatusName(code));
        }
        if (type == "CURRENT" && ours) {
            watch.current = true;
            watch.backoff = kFirstRetry;
        } else if (type == "RESET" && ours) {
            watch.current = false;
            watch.pending = DocumentSnapshot{};
            watch.pending.path = watch.path;
        } else if (type == "NO_CHANGE" && !change->contains("targetIds") && watch.current) {
            // Every target is consistent up to the read time: the pending state is a snapshot.
            if (watch.delivered && *watch.delivered == watch.pending) return;
            watch.delivered = watch.pending;
            SnapshotCallback callback = watch.onSnapshot;
            const DocumentSnapshot snapshot = watch.pending;
            if (callback) callback(snapshot);  // may stop the watch; nothing follows
        }
        return;
    }
    if (auto change = message.find("documentChange"); change != message.end() && change->is_object()) {
        if (ListsTarget(*change, "targetIds")) {
            auto snapshot = DecodeDocument(change->value("document", json()), watch.path);
            if (!snapshot) return Retry(id, "malformed document");
            watch.pending = std::move(*snapshot);
        } else if (ListsTarget(*change, "removedTargetIds")) {
            watch.pending = DocumentSnapshot{};
            watch.pending.path = watch.path;
        }
        return;
    }
    for (const char* key : {"documentDelete", "documentRemove"}) {
        if (auto change = message.find(key); change != message.end() && change->is_object()) {
            watch.pending = DocumentSnapshot{};
            watch.pending.path = watch.path;
            return;
        }
    }
    if (auto filter = message.find("filter"); filter != message.end() && filter->is_object()) {
        // The server counts the documents it holds for the target; none means ours is gone.
        if (filter->value("count", 0) == 0 && watch.pending.exists) {
            watch.pending = DocumentSnapshot{};
            watch.pending.path = watch.path;
        }
    }
}

void FirestoreClient::Retry(WatchId id, const std::string& /*why*/) {
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    WatchState& watch = *it->second;
    if (watch.request) http_.Cancel(watch.request);
    Terminate(watch);
    watch.sid.clear();
    watch.current = false;
    const auto wait = watch.backoff;
    watch.backoff = std::min(watch.backoff * 2, kLongestRetry);
    watch.request = http_.After(wait, [this, id] { Connect(id); });
}

void FirestoreClient::Fail(WatchId id, const std::string& error) {
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    if (it->second->request) http_.Cancel(it->second->request);
    Terminate(*it->second);
    ErrorCallback onError = std::move(it->second->onError);
    watches_.erase(it);
    if (onError) onError(error);
}

void FirestoreClient::Terminate(const WatchState& watch) {
    if (watch.sid.empty()) return;
    // Tells the server to drop the session now instead of when it times out.
    HttpRequest request;
    request.method = "POST";
    request.url = ChannelUrl();
    if (!watch.gsessionid.empty()) request.url += "&gsessionid=" + HttpClient::Escape(watch.gsessionid);
    request.url += "&VER=8&RID=" + std::to_string(watch.rid + 1) + "&SID=" + HttpClient::Escape(watch.sid) +
                   "&TYPE=terminate&zx=" + RandomText() + "&t=1";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    if (!watch.token.empty()) request.headers.emplace_back("Authorization", "Bearer " + watch.token);
    request.timeoutSeconds = 10;
    http_.Send(std::move(request), [](HttpResponse) {});
}

}  // namespace net

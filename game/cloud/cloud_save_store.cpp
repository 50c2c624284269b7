/*
 * Runs uploads and downloads as chains of callbacks, one document request at a time except for the
 * removals at the end. A shared UploadRun or DownloadRun carries the state from step to step and
 * lives as long as some pending callback holds it. An upload gets a token, writes either one
 * document or the parts and then the manifest, and last removes foreign parts. A download gets a
 * token, reads "saveTrack" and, if that holds a manifest, the parts in order, starting over when
 * they do not fit it.
 */
#include "game/cloud/cloud_save_store.h"

#include <memory>
#include <vector>

#include "engine/services/log.h"
#include "game/cloud/cloud_save_layout.h"
#include "net/cloud/auth_client.h"
#include "net/cloud/firestore_client.h"

namespace cloud_save_store {

namespace {

namespace layout = cloud_save_layout;

// Times a download starts again from a manifest that changed under it.
constexpr int kMostReads = 3;

std::string CopyPath(const Place& place) { return place.userRef + "/Documents/saveTrack"; }
std::string PartsPath(const Place& place) { return CopyPath(place) + "/" + layout::kPartsCollection; }

// Sorts a failed request into a Failure by the first cause that applies. The order counts: a size
// or network failure says nothing about the session, so those come first, and the account is
// consulted only for what remains. Without an auth client the remainder is Refused.
Outcome Failed(const Place& place, bool unreachable, bool tooLarge, const std::string& error) {
    Outcome outcome;
    outcome.detail = error;
    if (tooLarge) {
        outcome.failure = Failure::TooLarge;
    } else if (unreachable) {
        outcome.failure = Failure::Unreachable;
    } else if (place.auth && !place.auth->CurrentUser()) {
        outcome.failure = Failure::SessionEnded;
    } else if (place.auth && place.auth->LastRefreshFailure() == net::AuthClient::RefreshFailure::Unreachable) {
        // No token could be had, so the request went without one and was refused.
        outcome.failure = Failure::Unreachable;
        outcome.detail = "the sign-in service could not be reached";
    } else {
        outcome.failure = Failure::Refused;
    }
    return outcome;
}

// One upload on its way.
struct UploadRun {
    Place place;
    std::string text;
    int saves = 0;
    // Name and pieces stay empty for a copy that fits one document.
    std::string name;
    std::vector<std::string> pieces;
    Progress progress;
    std::function<void(const Outcome&)> done;

    void Report(int written, int total) const {
        if (progress) progress(written, total);
    }
};

// Removes every part that is not `keep`'s, then reports the upload's outcome; a part that
// cannot be removed now stays for the next upload.
void RemoveOtherParts(std::shared_ptr<UploadRun> upload, const std::string& keep) {
    // By now the new copy is in place, so trouble with listing or deleting is logged and the
    // upload still ends as a success.
    upload->place.store->List(PartsPath(upload->place), [upload, keep](const net::ListResult& listed) {
        if (!listed.ok) engine::Log::Line("Old cloud save parts not listed: ", listed.error);
        // Counts the deletes under way plus one for the loop itself. Two stale parts raise it to
        // 3; the finish() after the loop and the two answers bring it to 0, which reports done
        // once. Without the extra one, a delete answered at once could report done while others
        // are still to be started.
        auto left = std::make_shared<int>(1);
        auto finish = [upload, left] {
            if (--*left == 0) upload->done(Outcome{});
        };
        for (const std::string& path : listed.paths) {
            const std::string name = path.substr(path.rfind('/') + 1);
            // An empty keep stands for the one-document form, where no part is needed any more, so
            // nothing is skipped.
            if (!keep.empty() && layout::IsPartOf(name, keep)) continue;
            ++*left;
            upload->place.store->Delete(path, [finish, path](const net::WriteResult& result) {
                if (!result.ok) engine::Log::Line("Old cloud save part not removed: ", path, " ", result.error);
                finish();
            });
        }
        finish();
    });
}

// Runs after the last part has been written. Until this write succeeds nothing is removed, so the
// parts named by the previous manifest are still there for a device that is reading them.
void WriteManifest(std::shared_ptr<UploadRun> upload) {
    const layout::Manifest manifest{upload->name, static_cast<std::int64_t>(upload->pieces.size()),
                                    static_cast<std::int64_t>(upload->text.size()), upload->saves};
    upload->place.store->Set(CopyPath(upload->place), layout::ManifestFields(manifest), [upload](const net::WriteResult& result) {
        if (!result.ok) return upload->done(Failed(upload->place, result.unreachable, false, result.error));
        // The manifest counts as one document more: three pieces make a total of 4, and this
        // reports 4 of 4.
        const int total = static_cast<int>(upload->pieces.size()) + 1;
        upload->Report(total, total);
        RemoveOtherParts(upload, upload->name);
    });
}

// Writes one part and calls itself for the next from the answer, so the parts go up strictly in
// order and the first failure ends the upload. Parts already written then stay behind under a name
// no manifest mentions, until a later upload removes them.
void WritePart(std::shared_ptr<UploadRun> upload, std::size_t index) {
    if (index == upload->pieces.size()) return WriteManifest(upload);
    const std::string path = PartsPath(upload->place) + "/" + layout::PartName(upload->name, static_cast<std::int64_t>(index));
    auto fields = layout::PartFields(upload->name, static_cast<std::int64_t>(index), upload->pieces[index]);
    upload->place.store->Set(path, fields, [upload, index](const net::WriteResult& result) {
        if (!result.ok) return upload->done(Failed(upload->place, result.unreachable, false, result.error));
        const int written = static_cast<int>(index) + 1;
        upload->Report(written, static_cast<int>(upload->pieces.size()) + 1);
        // The continuation holds the run, so a hook may keep it and call it later.
        auto goOn = [upload, index] { WritePart(upload, index + 1); };
        if (betweenParts) betweenParts(written, goOn);
        else goOn();
    });
}

// One download on its way.
struct DownloadRun {
    Place place;
    Progress progress;
    std::function<void(const DownloadOutcome&)> done;
    // Counts the reads of "saveTrack", the first one included.
    int reads = 0;
    layout::Manifest manifest;
    std::string updateTime;
    std::string text;
};

// Declared ahead because ReadPart and ReadCopy call each other.
void ReadCopy(std::shared_ptr<DownloadRun> download);

void ReadPart(std::shared_ptr<DownloadRun> download, std::int64_t index) {
    const layout::Manifest& manifest = download->manifest;
    if (index == manifest.parts) {
        // The manifest's byte count is the final check on the joined text; a different length
        // means the pieces do not make up the copy described, so the download starts over.
        if (static_cast<std::int64_t>(download->text.size()) != manifest.bytes) return ReadCopy(download);
        DownloadOutcome outcome;
        outcome.text = std::move(download->text);
        outcome.updateTime = download->updateTime;
        return download->done(outcome);
    }
    const std::string path = PartsPath(download->place) + "/" + layout::PartName(manifest.upload, index);
    download->place.store->Get(path, [download, index](const net::ReadResult& read) {
        if (read.status == net::ReadResult::Status::Failed) {
            DownloadOutcome outcome;
            // Assigns just the Outcome half of the result; text and updateTime stay empty on a
            // failure.
            static_cast<Outcome&>(outcome) = Failed(download->place, read.unreachable, read.tooLarge, read.error);
            return download->done(outcome);
        }
        const auto piece = read.status == net::ReadResult::Status::Found
                               ? layout::ReadPart(read.document.fields, download->manifest.upload, index)
                               : std::nullopt;
        // A part gone or not this upload's: a newer upload replaced the copy meanwhile.
        if (!piece) return ReadCopy(download);
        download->text += *piece;
        // The manifest was document 1, so part 0 is document 2: with three parts the reports run
        // 2, 3 and 4 of 4.
        if (download->progress) download->progress(static_cast<int>(index) + 2, static_cast<int>(download->manifest.parts) + 1);
        ReadPart(download, index + 1);
    });
}

void ReadCopy(std::shared_ptr<DownloadRun> download) {
    // The count rises on entry, so three calls read and a fourth gives up. This bounds the loop
    // when other devices keep uploading.
    if (++download->reads > kMostReads) {
        DownloadOutcome outcome;
        outcome.failure = Failure::Refused;
        outcome.detail = "the cloud copy kept changing while it was read";
        return download->done(outcome);
    }
    // Pieces collected under an earlier manifest must not run into the new ones.
    download->text.clear();
    download->place.store->Get(CopyPath(download->place), [download](const net::ReadResult& read) {
        DownloadOutcome outcome;
        if (read.status == net::ReadResult::Status::Failed) {
            static_cast<Outcome&>(outcome) = Failed(download->place, read.unreachable, read.tooLarge, read.error);
            return download->done(outcome);
        }
        if (read.status == net::ReadResult::Status::Missing) {
            outcome.failure = Failure::NoCopy;
            return download->done(outcome);
        }
        // Kept in the run because ReadPart reports it at the end: the time of a copy in parts is
        // that of its manifest document.
        download->updateTime = read.document.updateTime;
        if (auto manifest = layout::ReadManifest(read.document.fields)) {
            download->manifest = *manifest;
            if (download->progress) download->progress(1, static_cast<int>(manifest->parts) + 1);
            return ReadPart(download, 0);
        }
        auto field = read.document.fields.find("text");
        const std::string* text = field == read.document.fields.end() ? nullptr : field->second.AsString();
        if (download->progress) download->progress(1, 1);
        // A document without a string in "text" is handed on as an empty copy, not as a failure;
        // judging the content is left to the caller.
        outcome.text = text ? *text : std::string();
        outcome.updateTime = read.document.updateTime;
        download->done(outcome);
    });
}

// Gets a token before the first request, so that a sign-in service that cannot be reached or
// a refused session is told at once, and not after the document service's own tries.
void WithSession(const Place& place, std::function<void(const Outcome&)> failed, std::function<void()> next) {
    // With no auth client there is no session to check, so the requests start directly.
    if (!place.auth) return next();
    place.auth->GetIdToken([place, failed = std::move(failed), next = std::move(next)](const std::string& token) {
        // Neither flag is set, so Failed asks the auth client why: no user left means
        // SessionEnded, an unreachable refresh means Unreachable, anything else Refused.
        if (token.empty()) return failed(Failed(place, false, false, "no ID token for the session"));
        next();
    });
}

void StartUpload(std::shared_ptr<UploadRun> upload);

}  // namespace

void Upload(const Place& place, std::string text, int saves, Progress progress, std::function<void(const Outcome&)> done) {
    auto upload = std::make_shared<UploadRun>();
    upload->place = place;
    upload->saves = saves;
    upload->progress = std::move(progress);
    upload->done = std::move(done);
    upload->text = std::move(text);
    // A first sign of life before the token request. The total of 1 is provisional; StartUpload
    // reports the real one if the text has to be split.
    upload->Report(0, 1);
    WithSession(place, [upload](const Outcome& outcome) { upload->done(outcome); }, [upload] { StartUpload(upload); });
}

namespace {

void StartUpload(std::shared_ptr<UploadRun> upload) {
    const Place& place = upload->place;
    // A text of exactly 1,000,000 bytes still goes into one document; one byte more needs parts.
    if (upload->text.size() <= layout::kDocumentTextLimit) {
        // The one-document form, which every version of the game reads.
        place.store->Set(CopyPath(place), net::FieldMap{{"text", upload->text}}, [upload](const net::WriteResult& result) {
            if (!result.ok) return upload->done(Failed(upload->place, result.unreachable, false, result.error));
            upload->Report(1, 1);
            // Parts left by an earlier, larger copy are no longer named by "saveTrack", so all of
            // them can go.
            RemoveOtherParts(upload, std::string());
        });
        return;
    }
    // A fresh name keeps the new parts from overwriting those the current manifest still points
    // to.
    upload->name = layout::NewUploadName();
    upload->pieces = layout::Split(upload->text);
    upload->Report(0, static_cast<int>(upload->pieces.size()) + 1);
    WritePart(upload, 0);
}

}  // namespace

void Download(const Place& place, Progress progress, std::function<void(const DownloadOutcome&)> done) {
    auto download = std::make_shared<DownloadRun>();
    download->place = place;
    download->progress = std::move(progress);
    download->done = std::move(done);
    WithSession(
        place,
        [download](const Outcome& outcome) {
            DownloadOutcome failed;
            static_cast<Outcome&>(failed) = outcome;
            download->done(failed);
        },
        [download] { ReadCopy(download); });
}

}  // namespace cloud_save_store

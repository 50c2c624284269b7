// Cloud copies of 200 and 500 track saves of 300 pieces against the Auth and Firestore
// emulators on 127.0.0.1: the copy's size, its documents, and the time of one upload and one
// download (the download into a second sign-in of the same account).
//
//   build/bench/cloud/cloud_copy_bench [saves...]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "game/cloud/cloud_save_layout.h"
#include "game/cloud/cloud_save_store.h"
#include "net/cloud/auth_client.h"
#include "net/cloud/firestore_client.h"
#include "tests/game/cloud/many_saves.h"
#include "tests/net/cloud/emulator_process.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace store = cloud_save_store;

double Seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

int Measure(net::CloudSettings settings, int saves) {
    engine::MainThreadQueue queue;
    cloudtest::TempFolder folder{"gridracer-cloud-bench"};
    net::AuthClient auth(settings, queue, folder.Path());
    std::optional<net::AuthResult> signedIn;
    auth.SignInAnonymously([&](const net::AuthResult& r) { signedIn = r; });
    if (!cloudtest::DrainUntil(queue, [&] { return signedIn.has_value(); }) || !signedIn->ok) return 1;
    net::FirestoreClient documents(settings, queue, [&auth](std::function<void(const std::string&)> next) { auth.GetIdToken(std::move(next)); });
    const store::Place place{&documents, &auth, "users/" + auth.CurrentUser()->userId};

    const std::string text = ManySaves(saves, 300);
    const std::size_t parts = text.size() <= cloud_save_layout::kDocumentTextLimit ? 0 : cloud_save_layout::Split(text).size();
    std::optional<store::Outcome> uploaded;
    const auto upStart = Clock::now();
    store::Upload(place, text, saves, {}, [&](const store::Outcome& o) { uploaded = o; });
    if (!cloudtest::DrainUntil(queue, [&] { return uploaded.has_value(); }, std::chrono::minutes(5)) || !uploaded->Ok()) return 1;
    const auto upTime = Clock::now() - upStart;

    std::optional<store::DownloadOutcome> downloaded;
    const auto downStart = Clock::now();
    store::Download(place, {}, [&](const store::DownloadOutcome& o) { downloaded = o; });
    if (!cloudtest::DrainUntil(queue, [&] { return downloaded.has_value(); }, std::chrono::minutes(5)) || !downloaded->Ok()) return 1;
    const auto downTime = Clock::now() - downStart;
    if (downloaded->text != text) return 1;
    std::printf("%5d saves  %9zu bytes  %2zu parts + manifest  upload %.2f s  download %.2f s\n", saves, text.size(), parts,
                Seconds(upTime), Seconds(downTime));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {200, 500};
    cloudtest::EmulatorEnvironment emulators(/*auth=*/true, /*firestore=*/true);
    emulators.SetUp();
    if (!cloudtest::EmulatorEnvironment::Ready()) {
        std::fprintf(stderr, "emulators: %s\n", cloudtest::EmulatorEnvironment::Error().c_str());
        return 1;
    }
    net::CloudSettings settings;
    settings.projectId = cloudtest::kProject;
    settings.apiKey = "bench-api-key";
    settings.authHost = cloudtest::EmulatorEnvironment::AuthHost();
    settings.firestoreHost = cloudtest::EmulatorEnvironment::FirestoreHost();
    int status = 0;
    for (int saves : counts) {
        if (Measure(settings, saves) != 0) {
            std::fprintf(stderr, "%d saves: the round trip failed\n", saves);
            status = 1;
        }
    }
    emulators.TearDown();
    return status;
}

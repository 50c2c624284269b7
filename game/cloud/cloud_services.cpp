#include "game/cloud/cloud_services.h"

#include "engine/core/main_thread_queue.h"
#include "engine/services/data_folder.h"

namespace {

struct Holder {
    bool loaded = false;
    std::unique_ptr<CloudServices> services;
};

Holder& TheHolder() {
    // The queue the clients answer on is made first, so that it outlives them at exit.
    engine::MainThreadQueue::Main();
    static Holder holder;
    return holder;
}

}  // namespace

CloudServices::CloudServices(net::CloudSettings settings) : settings_(std::move(settings)) {
    engine::MainThreadQueue& queue = engine::MainThreadQueue::Main();
    auth_ = std::make_unique<net::AuthClient>(settings_, queue, engine::UserDataFolder());
    net::AuthClient* auth = auth_.get();
    store_ = std::make_unique<net::FirestoreClient>(
        settings_, queue, [auth](std::function<void(const std::string&)> next) { auth->GetIdToken(std::move(next)); },
        [auth](std::function<void(const std::string&)> next) { auth->RefreshIdToken(std::move(next)); });
}

CloudServices* CloudServices::Get() {
    Holder& holder = TheHolder();
    if (!holder.loaded) {
        holder.loaded = true;
        net::CloudSettings settings = net::LoadCloudSettings(engine::UserDataFolder());
        if (settings.Configured()) holder.services.reset(new CloudServices(std::move(settings)));
    }
    return holder.services.get();
}

CloudServices::Status CloudServices::Check() { return Get() ? Status::Available : Status::UnavailableMissing; }

std::string CloudServices::StatusName(Status status) {
    return status == Status::Available ? "Available" : "UnavailableMissing";
}

void CloudServices::Reset() {
    Holder& holder = TheHolder();
    holder.services.reset();
    holder.loaded = false;
}

#pragma once

// Staging for the screenshot command: the menu's account corner as a signed-in player sees it
// (name, picture, the cloud save and log-out buttons) with the cloud save panel open, and the
// cloud save panel's progress, questions and messages, without reaching any cloud service.
namespace cloud_shots {

enum class Look {
    // The cloud save panel open.
    Panel,
    // An upload of a copy in parts, under way.
    Progress,
    // The question before a download replaces the device's tracks.
    DownloadQuestion,
    // The question before an upload replaces tracks only the cloud copy has.
    UploadQuestion,
    // A download of a copy with no tracks.
    EmptyCopy,
    // A download while the cloud service cannot be reached.
    Unreachable,
    // The warning before a guest signs out.
    GuestLogOut,
};

// The file name part of a look: "cloud", "cloud_progress", ...
const char* Name(Look look);

// Call on a started menu scene; the next frames draw the staged look.
void Stage(Look look);

}  // namespace cloud_shots

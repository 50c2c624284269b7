#pragma once

// Staging for the screenshot command: the menu's account corner as a signed-in player sees it
// (name, picture, the cloud save and log-out buttons) with the cloud save panel open, without
// reaching any cloud service.
namespace cloud_shots {

// Call on a started menu scene; the next frames draw the staged look.
void ShowSignedInWithCloudPanel();

}  // namespace cloud_shots

#pragma once

#include <string>

namespace gridracer {

// Renders the renderer's look-test scene offscreen into PNG files in folder (created if
// missing). Returns the process exit code; failures are printed.
int WriteScreenshots(const std::string& folder);

}  // namespace gridracer

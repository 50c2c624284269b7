#include "app/results_report.h"

#include <iostream>
#include <string>

namespace results_report {

int Print(const headless_game::Result& result, float raceSeconds) {
    if (!result.error.empty()) {
        std::cerr << "gridracer: " << result.error << "\n";
        return 1;
    }
    if (result.results.empty()) {
        std::cerr << "gridracer: the player's car did not reach the finish within " << raceSeconds << " s\n";
        return 1;
    }
    for (const std::string& line : result.results) std::cout << line << "\n";
    return 0;
}

}  // namespace results_report

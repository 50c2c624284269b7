#pragma once

#include <string>

namespace engine {

// What the game asks of the device: its name and identifier, the app's version, the system
// activity indicator, and quitting. On a desktop these map to the host and the process.
class Device {
public:
    static std::string deviceName();
    // Stable for this installation: kept in the user data folder once made.
    static std::string deviceUniqueIdentifier();
    static std::string appVersion();

    enum class IndicatorStyle { Small, Large };
    static void SetActivityIndicatorStyle(IndicatorStyle style);
    static void StartActivityIndicator();
    static void StopActivityIndicator();
    static bool activityIndicatorRunning();

    // Asks the app to end after the current frame.
    static void Quit();
    static bool quitRequested();
    static void ResetQuitForTests();
};

// Haptic impulses that accompany building actions; nothing where the device has no motor.
class Haptics {
public:
    enum class Impulse { Light, Medium, Heavy };
    static void Play(Impulse impulse);
    // Number of impulses played since start; lets headless tests see them.
    static int played();
};

}  // namespace engine

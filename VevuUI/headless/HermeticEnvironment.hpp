// The process environment of a headless program (the gallery, the UI tests,
// the UI benchmarks), made before Qt starts so that nothing of the machine's
// or the user's setup reaches a size hint, a picture or a test result:
//  - the offscreen platform unless QT_QPA_PLATFORM names another;
//  - fontconfig reads only the project's configuration (fonts.conf beside
//    this file), which accepts only the fonts the setup script installs;
//  - HOME and every XDG folder are fresh private folders, removed when the
//    environment ends (XDG_RUNTIME_DIR 0700, as the base directory rules ask);
//  - the desktop's theme, style, scaling and session bus are unset, and the
//    display too while the platform is offscreen;
//  - the C locale is C.UTF-8 and the time zone America/New_York.
#pragma once

#include <filesystem>

namespace vevu {

class HermeticEnvironment {
public:
    // Throws std::runtime_error when the private folders cannot be made.
    HermeticEnvironment();
    ~HermeticEnvironment();

    HermeticEnvironment(const HermeticEnvironment&) = delete;
    HermeticEnvironment& operator=(const HermeticEnvironment&) = delete;

    // The private HOME, fresh and empty when the program starts.
    [[nodiscard]] const std::filesystem::path& home() const { return home_; }

private:
    std::filesystem::path root_;
    std::filesystem::path home_;
};

}  // namespace vevu

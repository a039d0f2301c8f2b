// What the screens ask of the desktop beyond the model, each a seam that the
// app fills with the real thing and a test with a recorder: open an address
// in the browser or a file in its application (the model's Shell port), the
// open panel (the model's FileIntake port), put text on the clipboard, start
// one of the desktop's own programs (its notification settings, say), and
// whether to skip animations (the kit's ReduceMotion flag).
//
//   ScreenSeams seams = defaultScreenSeams(model);
//   if (!seams.openAddress(url)) showProblem("Couldn't open the browser.");
#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/Task.hpp"

namespace vevu {

struct ScreenSeams {
    // Hands an http, https, mailto or tel address to the desktop; false when
    // nothing took it (or there is no shell).
    std::function<bool(const std::string& address)> openAddress;
    // Opens a file in the application the desktop names for its type.
    std::function<bool(const std::filesystem::path& file)> openFile;
    // The open panel: the chosen files, none when cancelled.
    std::function<async::Task<std::vector<std::filesystem::path>>()> pickFiles;
    // Replaces the clipboard's text.
    std::function<void(const QString& text)> copyText;
    // Starts a program detached, with these arguments and no shell between;
    // false when it could not start.
    std::function<bool(const QString& program, const QStringList& arguments)> launchProgram;
    // Whether animations are skipped.
    std::function<bool()> reduceMotion;
};

// The real seams over the model's ports, the desktop's clipboard and
// process start, and the kit's ReduceMotion flag. The model outlives them.
[[nodiscard]] ScreenSeams defaultScreenSeams(AppModel& model);

}  // namespace vevu

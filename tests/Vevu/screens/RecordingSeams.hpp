// The screens' seams for tests: each call recorded, in order, and answered
// as the test says; nothing reaches the desktop.
#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

#include "Vevu/screens/common/ScreenSeams.hpp"

namespace vevu::fixtures {

struct RecordingSeams {
    struct Launch {
        QString program;
        QStringList arguments;
        friend bool operator==(const Launch&, const Launch&) = default;
    };

    std::vector<std::string> openedAddresses;
    std::vector<std::filesystem::path> openedFiles;
    int picks = 0;
    std::vector<QString> copied;
    std::vector<Launch> launched;

    // The answers.
    bool opens = true;                          // of openAddress and openFile
    bool launches = true;                       // of launchProgram
    std::vector<std::filesystem::path> picked;  // the open panel's choice
    bool reduceMotion = false;

    // Seams that record here; this outlives them.
    [[nodiscard]] ScreenSeams seams() {
        return ScreenSeams{
            .openAddress =
                [this](const std::string& address) {
                    openedAddresses.push_back(address);
                    return opens;
                },
            .openFile =
                [this](const std::filesystem::path& file) {
                    openedFiles.push_back(file);
                    return opens;
                },
            .pickFiles = [this]() -> async::Task<std::vector<std::filesystem::path>> {
                ++picks;
                co_return picked;
            },
            .copyText = [this](const QString& text) { copied.push_back(text); },
            .launchProgram =
                [this](const QString& program, const QStringList& arguments) {
                    launched.push_back({program, arguments});
                    return launches;
                },
            .reduceMotion = [this] { return reduceMotion; },
        };
    }
};

}  // namespace vevu::fixtures

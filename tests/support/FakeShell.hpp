// The desktop as the app model's tests see it: every call is recorded in
// order, and alerts are answered as the test says, through the main
// executor like the real shell.
//
//     fixtures::FakeShell shell(rt.main.port());
//     shell.scriptedAnswers.push_back(1);    // the next alert answers its second button
//     ... shell.calls == {"front", "alert Couldn't use that sign-in link", "open https://..."} ...
//     shell.answer(0);                       // or answer a waiting alert later
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/ports/Shell.hpp"
#include "platform/exec/MainExecutor.hpp"

namespace vevu::fixtures {

class FakeShell final : public Shell {
public:
    explicit FakeShell(exec::MainExecutor main) : main_(std::move(main)) {}

    // What the test sets.
    bool active = true;
    bool opens = true;  // what openAddress and openFile answer
    std::deque<std::size_t> scriptedAnswers;

    // What the shell was asked, in order: "open <address>", "open file
    // <path>", "front", "alert <title>".
    std::vector<std::string> calls;
    std::vector<ShellAlert> alerts;

    bool openAddress(const std::string& address) override {
        calls.push_back("open " + address);
        return opens;
    }
    bool openFile(const std::filesystem::path& file) override {
        calls.push_back("open file " + file.string());
        return opens;
    }
    void bringToFront() override { calls.push_back("front"); }
    void showAlert(ShellAlert alert, AlertAnswer answer) override {
        calls.push_back("alert " + alert.title);
        alerts.push_back(std::move(alert));
        waiting_.push_back(std::move(answer));
        if (!scriptedAnswers.empty()) {
            const std::size_t chosen = scriptedAnswers.front();
            scriptedAnswers.pop_front();
            this->answer(chosen);
        }
    }
    [[nodiscard]] bool isActive() const override { return active; }

    // Answers the oldest alert still waiting, through the main executor.
    void answer(std::size_t chosen) {
        if (waiting_.empty()) return;
        AlertAnswer given = std::move(waiting_.front());
        waiting_.pop_front();
        main_([given = std::move(given), chosen] { given(chosen); });
    }
    [[nodiscard]] std::size_t waitingAlerts() const noexcept { return waiting_.size(); }

private:
    exec::MainExecutor main_;
    std::deque<AlertAnswer> waiting_;
};

}  // namespace vevu::fixtures

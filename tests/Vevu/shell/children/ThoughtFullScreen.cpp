// A thought window of its own on a real X server, for the tests of focus
// mode's full screen: a window holding the thought header bar of a sample
// thought, the editor's focus flag kept here. It reports on its standard
// output, one line each:
//   ready <window id>                   once the window is shown
//   focus <0|1> full <0|1>             whenever the flag or the window's
//                                       full screen changes
// Usage: ThoughtFullScreen
#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <string>

#include "Vevu/screens/thought/header/ThoughtHeaderBar.hpp"
#include "support/SampleAppModel.hpp"

namespace {

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    vevu::fixtures::SampleAppModel sample;
    sample.openSampleVault();
    if (sample->notes->empty()) {
        std::fprintf(stderr, "the sample vault holds no thought\n");
        return 1;
    }

    bool localFocus = false;
    vevu::ThoughtHeaderHost host;
    host.ownWindow = true;
    host.localFocus = [&] { return localFocus; };
    host.setLocalFocus = [&](bool on) { localFocus = on; };

    QWidget window;
    window.setWindowTitle(QStringLiteral("Thought"));
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new vevu::ThoughtHeaderBar(*sample, sample->notes->front().id, host, &window));
    column->addStretch(1);
    window.resize(720, 480);
    window.show();
    window.activateWindow();
    report("ready " + std::to_string(window.winId()));

    std::string last;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        sample.runPending();
        const std::string now = "focus " + std::to_string(localFocus) + " full " +
                                std::to_string(window.windowState().testFlag(Qt::WindowFullScreen));
        if (now != last) report(now);
        last = now;
    });
    watch.start(20);
    return QApplication::exec();
}

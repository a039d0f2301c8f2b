// The tray item and the panel of a real app window, for the tests on a real
// X server: a panel controller over a model of test parts, whose panel holds
// one text field. It reports on its standard output, one line each:
//   tray shown|hidden            once, after start
//   panel <visible> <active> <focused> <window id>   whenever that changes
//   text <field text>            whenever the field's text changes
// Usage: TrayPanel <data folder>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/shell/EmptyVault.hpp"
#include "Vevu/shell/PanelController.hpp"
#include "support/StandaloneAppModel.hpp"

namespace {

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: TrayPanel <data folder>\n");
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    vevu::fixtures::StandaloneAppModel model(std::make_unique<vevu::fixtures::EmptyVault>(argv[1]));
    const vevu::SystemClock clock;

    auto* page = new QWidget;
    auto* field = new QLineEdit;
    (new QVBoxLayout(page))->addWidget(field);
    vevu::PanelController::Options options;
    options.content = page;
    vevu::PanelController controller(*model, clock, std::move(options));
    QObject::connect(field, &QLineEdit::textChanged, [](const QString& text) { report("text " + text.toStdString()); });
    controller.statusItem().show();
    report(controller.statusItemCountsAsShown() ? "tray shown" : "tray hidden");

    std::string last;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        vevu::VevuPanel& panel = controller.panel();
        const bool visible = panel.isVisible();
        const std::string window = visible ? std::to_string(panel.winId()) : "0";
        const std::string now = "panel " + std::to_string(visible) + " " + std::to_string(panel.isActiveWindow()) +
                                " " + std::to_string(field->hasFocus()) + " " + window;
        if (now != last) report(now);
        last = now;
    });
    watch.start(20);
    return QApplication::exec();
}

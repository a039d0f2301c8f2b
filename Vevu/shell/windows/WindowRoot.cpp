#include "Vevu/shell/windows/WindowRoot.hpp"

#include <QMainWindow>
#include <QShowEvent>
#include <QVBoxLayout>

#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/windows/WindowSplit.hpp"
#include "kit/ScreenLook.hpp"

namespace vevu {

WindowRoot::WindowRoot(AppModel& model, QMainWindow& host, std::function<QWidget*()> makeColumns,
                       OrganizeSheets::SheetMaker makeSheet, QWidget* parent)
    : QWidget(parent),
      model_(model),
      host_(host),
      makeColumns_(std::move(makeColumns)),
      makeSheet_(std::move(makeSheet)) {
    setObjectName("WindowRoot");
    vevuCanvas(*this);
    vevuTint(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeWindowContent());
}

QWidget* WindowRoot::makeWindowContent() { return new WindowSplit(model_, host_, makeColumns_, makeSheet_); }

void WindowRoot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown by the app, not merely restored by the desktop from minimised.
    if (!event->spontaneous()) startLaunch();
}

void WindowRoot::startLaunch() {
    // Every show asks; the model runs the sequence once per process, also
    // when the panel's root asked first.
    async::spawn(model_.runtime(), model_.bootstrap());
}

}  // namespace vevu

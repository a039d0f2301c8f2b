/*
 * Stacks the header, a hairline, the account gate and the footer into the panel's fixed-size
 * content, and starts the model's launch sequence when first shown. The parts share the model but
 * do not call one another; each follows it by itself.
 */
#include "Vevu/shell/panel/PanelRoot.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include <optional>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/AccountGate.hpp"
#include "Vevu/shell/panel/PanelFooter.hpp"
#include "Vevu/shell/panel/PanelHeader.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/ScreenLook.hpp"

namespace vevu {

namespace {

// The hairline between the header and the gate.
class PanelDivider final : public QWidget {
public:
    PanelDivider() {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        hideFromAccessibility(*this);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.fillRect(rect(), withOpacity(roleColor(ColorRole::separator, *this), PanelRoot::dividerOpacity));
    }
};

}  // namespace

PanelRoot::PanelRoot(AppModel& model, std::function<QWidget*()> makeHome, QWidget* parent)
    : QWidget(parent),
      model_(model),
      header_(new PanelHeader(model)),
      gate_(new AccountGate(model, std::nullopt, std::move(makeHome))),
      footer_(new PanelFooter(model)) {
    // With the total height fixed, the gate's stretch below makes it take what the other parts
    // leave, so an error row appearing in the footer shrinks the gate and not the header.
    setFixedSize(width, height);
    vevuCanvas(*this);
    vevuTint(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(new PanelDivider);
    layout->addWidget(gate_, 1);
    layout->addWidget(footer_);
}

PanelRoot::~PanelRoot() = default;

void PanelRoot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The panel can be hidden and shown many times, so the flag lets only the first showing
    // through. It is set before the task is spawned, so a show event arriving during the launch
    // does not start another.
    if (startedLaunch_) return;
    startedLaunch_ = true;
    // The model runs its launch sequence once per process, whoever asks.
    async::spawn(model_.runtime(), model_.bootstrap());
}

}  // namespace vevu

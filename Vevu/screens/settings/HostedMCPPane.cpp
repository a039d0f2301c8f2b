/*
 * Switches a stack between three pages: the locked notice, an empty placeholder and the form over
 * the pane's store. redraw() picks the page whenever the data key or the brains change, and once
 * more after showEvent() has made the store. The form works on the store by reference, so it is
 * deleted before the store, both on locking and when the pane ends.
 */
#include "Vevu/screens/settings/HostedMCPPane.hpp"

#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/WorkPool.hpp"
#include "Vevu/screens/common/LockedNotice.hpp"
#include "Vevu/screens/common/ModelAction.hpp"
#include "Vevu/screens/settings/PasswordsSave.hpp"
#include "mcp/HostedMCP.hpp"
#include "mcp/HostedMCPStore.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

// The client pointer is made by aliasing an empty shared_ptr, so it points at the model's client
// without owning or ever deleting it. The clock and the pool are captured by reference and must
// outlive the store as well.
std::unique_ptr<HostedMCPStore> HostedMCPPane::serviceStore(AppModel& model) {
    // The model owns its identity client and outlives every pane and store.
    const std::shared_ptr<IdentityClient> client(std::shared_ptr<IdentityClient>(), model.identity.get());
    async::WorkPool& pool = model.runtime().pool();
    Clock& clock = model.runtime().clock();
    return std::make_unique<HostedMCPStore>(
        client, model.runtime().mainExecutor(), [&clock] { return clock.nowMillis(); },
        [&pool](exec::Task call) { pool.submit(std::move(call)); });
}

// The empty functions make the other constructor use its defaults.
HostedMCPPane::HostedMCPPane(AppModel& model, QWidget* parent) : HostedMCPPane(model, {}, {}, parent) {}

HostedMCPPane::HostedMCPPane(AppModel& model, MakeStore makeStore, HostedMCPForm::SaveToPasswords saveToPasswords,
                             QWidget* parent)
    : QWidget(parent),
      model_(model),
      makeStore_(makeStore ? std::move(makeStore) : MakeStore(&HostedMCPPane::serviceStore)),
      saveToPasswords_(saveToPasswords ? std::move(saveToPasswords) : passwordsSaver()),
      stack_(new QStackedWidget(this)),
      locked_(new LockedNotice(QString::fromUtf8(lockedSentence))),
      placeholder_(new QWidget),
      redraws_(*this, [this] { redraw(); }) {
    setFixedSize(paneWidth, paneHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    stack_->addWidget(locked_);
    stack_->addWidget(placeholder_);
    redraws_.follow(model_.dek);
    redraws_.follow(model_.brains);
    // There is no store yet, so this first call shows either the notice or the placeholder, never
    // the form.
    redraws_.redrawNow();
}

HostedMCPPane::~HostedMCPPane() {
    // The form observes the store: it goes first.
    dropForm();
}

bool HostedMCPPane::showsLocked() const { return stack_->currentWidget() == locked_; }

HostedMCPForm::SaveToPasswords HostedMCPPane::passwordsSaver() {
    return [this](const MCPNewToken& token, HostedMCPForm::SaveDone done) {
        startModelAction(*this, model_, saveToPasswords(token, model_.identity->endpoints().webOrigin),
                         [done = std::move(done)](std::optional<std::string> failure) { done(std::move(failure)); });
    };
}

void HostedMCPPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows keep the first store. After making it the pane must redraw itself, since nothing
    // in the model has changed that would swap the placeholder for the form.
    if (store_) return;
    store_ = makeStore_(model_);
    redraws_.redrawNow();
}

void HostedMCPPane::redraw() {
    // Checked before the store, so a locked vault shows the notice even when no store exists yet.
    if (!model_.dek->has_value()) {
        dropForm();
        stack_->setCurrentWidget(locked_);
        return;
    }
    if (!store_) {
        stack_->setCurrentWidget(placeholder_);
        return;
    }
    if (form_ != nullptr) {
        // In place: the token draft, a new token and its "Saved to
        // Passwords", and an open connection page all stay.
        form_->setBrains(*model_.brains);
    } else {
        const url::Url webOrigin = model_.identity->endpoints().webOrigin;
        Clock& clock = model_.runtime().clock();
        // The form gets a function for the time and calendar, so both are read at each call and
        // not fixed when the form is made.
        form_ = new HostedMCPForm(*store_, *model_.brains, HostedMCP::endpoint(webOrigin),
                                  HostedMCP::webHost(webOrigin), saveToPasswords_, [&clock] {
                                      return CardMoment{clock.nowMillis(), time::Calendar::current()};
                                  });
        stack_->addWidget(form_);
    }
    stack_->setCurrentWidget(form_);
}

void HostedMCPPane::dropForm() {
    // The form is a child widget, and Qt would delete it only after the pane's members, the store
    // among them, are gone; hence the explicit delete. The null pointer makes the next unlocked
    // redraw() build a new form.
    delete form_;
    form_ = nullptr;
}

}  // namespace vevu

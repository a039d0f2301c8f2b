/*
 * Joins a rich-text editor to the model's capture draft in both directions. An edit runs from the
 * controller through mirror into the model; the model's observations come back through
 * followDraft, the placeholder and the focus request. The controller's mention signals lead to
 * followMention, which fills and shows the floating menu, and to placeMention, which keeps it
 * under the caret. The callbacks hold this page, so the destructor detaches them before the
 * members go.
 */
#include "Vevu/composer/FocusPageText.hpp"

#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "Vevu/composer/ComposerTexts.hpp"
#include "Vevu/composer/MentionMenu.hpp"
#include "Vevu/model/AppModel.hpp"
#include "catalog/ComposerToken.hpp"
#include "editor/RichEditedDocument.hpp"
#include "editor/RichFormatBar.hpp"
#include "editor/RichLinkPrompt.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "kit/CallSoon.hpp"
#include "kit/Utf8Text.hpp"
#include "model/RichText.hpp"

namespace vevu {

// The controller is created first, as the member order in the class ensures, because the bar, the
// view and the link prompt each take a reference to it.
FocusPageText::FocusPageText(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      controller_(new RichTextController(this)),
      bar_(new RichFormatBar(*controller_, this)),
      view_(new RichTextView(*controller_, this)),
      menu_(new MentionMenu(model, this)),
      linkPrompt_(new RichLinkPrompt(*this, *controller_)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(bar_, 0, Qt::AlignLeading);
    layout->addWidget(view_, 1);
    view_->setEditable(true);
    // The page is the composer's box: no frame or fill of the editor's own.
    view_->setFrameShape(QFrame::NoFrame);
    view_->viewport()->setAutoFillBackground(false);
    view_->setAccessibleName(toQString(accessibleName));
    view_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    menu_->setFixedWidth(MentionMenu::composerWidth);
    // The menu is not in the layout: it floats over the editor as a sibling and is moved by hand.
    menu_->hide();

    // Loaded before onEdit is set, so opening the page cannot write the draft back into the model
    // through mirror.
    controller_->load(documentToLoad(model_));
    controller_->mentionChoices = [this](const ComposerToken& token) { return model_.mentionChoices(token); };
    controller_->onEdit = [this](const RichEditedDocument& edited) { mirror(edited); };
    callSoon(*this, [this] { controller_->focus(false); });

    connect(controller_, &RichTextController::mentionTokenChanged, this, [this] { followMention(); });
    connect(controller_, &RichTextController::revisionChanged, this, [this] { followMention(); });
    connect(controller_, &RichTextController::mentionSelectionChanged, this, [this] { followMention(); });
    connect(controller_, &RichTextController::mentionCaretChanged, this, [this] { placeMention(); });

    const auto placeholder = [this](bool dropping) {
        view_->setPlaceholder(
            toQString(dropping ? composer_texts::dropPlaceholder : composer_texts::placeholder(CaptureMode::thought)));
    };
    placeholder(model_.captureDropActive.get());
    observations_.push_back(observeOnMain<bool>(*this, model_.captureDropActive, placeholder));
    observations_.push_back(observeOnMain<std::string>(*this, model_.captureDraft,
                                                       [this](const std::string& draft) { followDraft(draft); }));
    observations_.push_back(observeOnMain<std::int64_t>(*this, model_.captureFocusRequest,
                                                        [this](std::int64_t) { controller_->focus(false); }));
}

// The controller is a child object and is deleted by the base class, after this class's own
// members are gone. Dropping the observations and callbacks here keeps any late call from reaching
// a half-destroyed page.
FocusPageText::~FocusPageText() {
    observations_.clear();
    controller_->onEdit = nullptr;
    controller_->mentionChoices = nullptr;
}

// The rich draft counts only while it still says the same as the plain one. If the rich document
// reads "Buy milk" but the draft has become "Buy milk today", the plain draft wins and the
// formatting is dropped.
TipTapDoc FocusPageText::documentToLoad(const AppModel& model) {
    const std::optional<TipTapDoc>& rich = model.captureRich.get();
    if (rich && AppModel::plainText(rich->content) == model.captureDraft.get()) return *rich;
    return RichText::plainToDoc(model.captureDraft.get());
}

TipTapDoc FocusPageText::emptyPage() { return TipTapDoc("doc", {TipTapNode("paragraph")}); }

std::string FocusPageText::unmatchedText(const ComposerToken& token) {
    return "No match. Vevuing creates " + std::string(rawValue(token.kind)) + token.query + ".";
}

void FocusPageText::mirror(const RichEditedDocument& edited) {
    // A marker typed here switched the mode: the composer is replacing the
    // page by the field, which takes the typing from now on.
    if (model_.captureMode.get() != CaptureMode::thought) return;
    const TipTapDoc& document = edited.document();
    std::string plain = AppModel::plainText(document.content);
    // The caret is counted in QString units, not in the bytes of the UTF-8 text: "é" is two bytes
    // but moves the caret by one. It is taken before the text is moved away below.
    const auto caret = static_cast<std::int64_t>(toQString(plain).size());
    // The rich document goes in before the plain draft, so that whoever reacts to the draft finds
    // its matching document already set.
    model_.setCaptureRich(document);
    model_.updateCaptureDraft(std::move(plain), caret);
}

// An empty draft alone is not enough to reset the page. Deleting all the text here empties the
// draft too, but mirror passes a rich document along even then, and reloading would disturb the
// editor in use.
void FocusPageText::followDraft(const std::string& draft) {
    if (draft.empty() && !model_.captureRich.get()) controller_->load(emptyPage());
}

void FocusPageText::followMention() {
    const std::optional<ComposerToken> token = controller_->mentionToken();
    MentionMenu::Values values;
    if (token) {
        values.choices = controller_->currentMentionChoices();
        values.token = token;
        values.selection = controller_->mentionSelection();
        // A pick goes into the rich document through the controller; without this callback the
        // menu would insert into the model's draft instead.
        values.onPick = [this](const MentionChoice& choice) { controller_->insertMention(choice); };
        values.unmatchedCopy = [](const ComposerToken& typed) { return unmatchedText(typed); };
    }
    // The empty list shows only for a query that matched nothing.
    const bool shows = token && (!values.choices.empty() || !token->query.empty());
    menu_->apply(std::move(values));
    if (!shows) {
        menu_->hide();
        return;
    }
    placeMention();
    menu_->show();
    menu_->raise();
}

void FocusPageText::placeMention() {
    const QRectF caret = controller_->mentionCaret();
    const QPoint below = view_->mapTo(this, caret.bottomLeft().toPoint());
    // Keeps the menu inside the page's width. On a page 500 wide with a menu of 300, a caret at
    // 350 puts the menu at 200. On a page narrower than the menu the upper bound becomes 0, since
    // std::clamp must not get one below its lower bound.
    const int left = std::clamp(below.x(), 0, std::max(0, width() - menu_->width()));
    menu_->move(left, below.y() + 4);
}

void FocusPageText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width changes how far right the menu may sit, and the text may wrap differently.
    if (menu_->isVisible()) placeMention();
}

}  // namespace vevu

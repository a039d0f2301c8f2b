#include "Vevu/screens/templates/TemplatesPane.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>
#include <utility>
#include <vector>

#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/LockedNotice.hpp"
#include "Vevu/screens/common/ModelAction.hpp"
#include "Vevu/screens/templates/TemplateListRow.hpp"
#include "Vevu/screens/templates/TodoTemplateEditor.hpp"
#include "kit/ColorRole.hpp"
#include "kit/Colors.hpp"
#include "kit/LazyCardList.hpp"
#include "kit/PlainText.hpp"
#include "kit/TextLabel.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

// The result depends on the order of mixing, so a name and a title that trade texts normally give
// another revision. Unsigned overflow simply wraps here.
std::uint64_t mix(std::uint64_t seed, std::uint64_t value) {
    // The boost combine, widened to 64 bits.
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// std::hash promises equal results only within one run of the program, so these values must not be
// stored.
std::uint64_t textHash(std::string_view text) { return std::hash<std::string_view>{}(text); }

// What a row shows: the summary reads the title and the item count.
std::uint64_t rowRevision(const TodoTemplate& todoTemplate, bool selected) {
    // The titles of the sub-items are left out: renaming one keeps the revision, while going from
    // two items to three changes it. The selected flag is mixed in so that a change of selection
    // alters both the row losing it and the row gaining it.
    std::uint64_t revision = textHash(todoTemplate.name);
    revision = mix(revision, textHash(todoTemplate.title));
    revision = mix(revision, todoTemplate.items.size());
    return mix(revision, selected ? 1 : 0);
}

// The line between the list and the editor.
class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.fillRect(rect(), roleColor(ColorRole::separator, *this));
    }
};

}  // namespace

TemplatesPane::TemplatesPane(AppModel& model, OneShotTimerFactory timers, QWidget* parent)
    : QWidget(parent), model_(model), timers_(std::move(timers)), follower_(*this, [this] { evaluate(); }) {
    setObjectName(QStringLiteral("TemplatesPane"));
    setFixedSize(paneSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    locked_ = new LockedNotice(lockedSentence, pages_);
    unlocked_ = buildUnlocked();
    pages_->addWidget(locked_);
    pages_->addWidget(unlocked_);
    layout->addWidget(pages_);

    follower_.follow(model_.dek);
    follower_.follow(model_.todoTemplates);
    // The first pass needs every page and widget in place, since it sets the list, the error label
    // and the right side.
    evaluate();
}

// The editor goes first: its last save reads the model, never the pane.
TemplatesPane::~TemplatesPane() { dropEditor(); }

QWidget* TemplatesPane::buildUnlocked() {
    auto* page = new QWidget(pages_);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildLeftColumn(*page));
    row->addWidget(new Divider(page));

    // This stack holds the placeholder for good and at most one editor beside it, which showEditor
    // adds and dropEditor takes out.
    right_ = new QStackedWidget(page);
    placeholderPage_ = new QWidget(right_);
    auto* centred = new QVBoxLayout(placeholderPage_);
    placeholder_ = new TextLabel(pickPrompt, TextStyle::body, ColorRole::secondary, placeholderPage_);
    placeholder_->setAlignment(Qt::AlignHCenter);
    centred->addStretch(1);
    centred->addWidget(placeholder_);
    centred->addStretch(1);
    right_->addWidget(placeholderPage_);
    row->addWidget(right_, 1);
    return page;
}

QWidget* TemplatesPane::buildLeftColumn(QWidget& parent) {
    auto* column = new QWidget(&parent);
    column->setFixedWidth(columnWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(spacing);

    auto* field = new QHBoxLayout();
    field->setSpacing(spacing);
    name_ = new QLineEdit(column);
    name_->setPlaceholderText(namePrompt);
    name_->setAccessibleName(namePrompt);
    new_ = new QPushButton(mnemonicSafe(newTitle), column);
    // Inside a dialog an auto-default button would also answer Return, which the name field
    // already turns into create.
    new_->setAutoDefault(false);
    field->addWidget(name_, 1);
    field->addWidget(new_);
    stack->addLayout(field);

    errorLabel_ = new TextLabel(QString(), TextStyle::caption, ColorRole::red, column);
    errorLabel_->hide();
    stack->addWidget(errorLabel_);

    listPages_ = new QStackedWidget(column);
    listBox_ = new QWidget(listPages_);
    auto* listColumn = new QVBoxLayout(listBox_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(spacing);
    // Both callbacks look templates up in shown_ by row index, so shown_ has to match the rows
    // last given to setRows; at throws for an index beyond it.
    list_ = new LazyCardList({.make = [this](std::size_t index) -> QWidget* {
                                  const TodoTemplate& shown = shown_.at(index);
                                  auto* made =
                                      new TemplateListRow(shown, [this](const std::string& id) { select(id); });
                                  // The constructor knows nothing of the selection, so a new row
                                  // gets its selected state here.
                                  made->show(shown, selection_ == shown.id);
                                  return made;
                              },
                              .bind =
                                  [this](std::size_t index, QWidget& widget) {
                                      const TodoTemplate& shown = shown_.at(index);
                                      static_cast<TemplateListRow&>(widget).show(shown, selection_ == shown.id);
                                  },
                              .revision = {}},
                             listBox_);
    list_->setFrameShape(QFrame::StyledPanel);
    list_->setEstimatedRowHeight(44);
    list_->setAccessibleName(QStringLiteral("Templates"));
    // Up and Down walk the list and select as they go.
    list_->setArrowKeysMoveFocus([this](const std::string& id) { select(id); });
    caption_ = new TextLabel(listCaption, TextStyle::caption, ColorRole::secondary, listBox_);
    listColumn->addWidget(list_, 1);
    listColumn->addWidget(caption_);
    empty_ = new EmptyStateView(emptyIcon, emptyTitle, emptyDescription, listPages_);
    empty_->setInsets(24, 0);
    listPages_->addWidget(listBox_);
    listPages_->addWidget(empty_);
    stack->addWidget(listPages_, 1);

    // textChanged also fires for name_->clear() in created, so the button is disabled again once
    // the field is emptied by code.
    connect(name_, &QLineEdit::textChanged, this, [this] { new_->setEnabled(canCreate()); });
    connect(name_, &QLineEdit::returnPressed, this, [this] { create(); });
    connect(new_, &QPushButton::clicked, this, [this] { create(); });
    return column;
}

bool TemplatesPane::showsLocked() const { return pages_->currentWidget() == locked_; }

// listPages_ keeps its current page while the pane is locked, so the lock has to be asked about
// first.
bool TemplatesPane::showsEmptyState() const { return !showsLocked() && listPages_->currentWidget() == empty_; }

TemplateListRow* TemplatesPane::row(const std::string& templateId) const {
    // The cast gives null when the list has no widget for the id, so callers must check the
    // result.
    return dynamic_cast<TemplateListRow*>(list_->widgetFor(templateId));
}

bool TemplatesPane::canCreate() const {
    return !creating_ && !text::isBlank(name_->text().toStdString(), text::TrimSet::spacesAndLineEnds);
}

void TemplatesPane::create() {
    // Return in the field does not pass through the button, so its disabled state alone would not
    // stop a blank name or a second create while one is under way.
    if (!canCreate()) return;
    // Set before the action starts: an answer that came at once would otherwise clear the flag too
    // early and leave it stuck on.
    creating_ = true;
    new_->setEnabled(false);
    // The name goes as typed: the model trims it.
    startModelAction(*this, model_, model_.createTodoTemplate(name_->text().toStdString()),
                     [this](AppModel::MadeTemplate made) { created(std::move(made)); });
}

void TemplatesPane::created(AppModel::MadeTemplate made) {
    creating_ = false;
    // A success carries no refusal and so clears an earlier message; a refusal without an id
    // leaves the typed name in the field to be corrected.
    error_ = std::move(made.refusal);
    if (made.id) {
        name_->clear();
        // Set directly rather than through select, because evaluate runs a few lines below and
        // scrollToRow needs the row to be there already.
        selection_ = std::move(made.id);
    }
    new_->setEnabled(canCreate());
    evaluate();
    // The new template's row shows, however long the list.
    if (error_ == std::nullopt && selection_) (void)list_->scrollToRow(*selection_);
}

void TemplatesPane::select(std::optional<std::string> templateId) {
    if (selection_ == templateId) return;
    selection_ = std::move(templateId);
    // The redraw is put off because the editor itself can call select when it closes, and
    // evaluating here would delete that editor in the middle of its own call.
    follower_.redrawSoon();
}

void TemplatesPane::evaluate() {
    // Locking ends the editor but leaves selection_ alone, so after unlocking the same template
    // opens again if it still exists.
    if (!model_.dek.get()) {
        dropEditor();
        pages_->setCurrentWidget(locked_);
        return;
    }
    pages_->setCurrentWidget(unlocked_);
    errorLabel_->setText(error_ ? QString::fromStdString(*error_) : QString());
    errorLabel_->setVisible(error_.has_value());
    new_->setEnabled(canCreate());
    // The list comes first; if showEditor then clears the selection, it calls showList once more
    // so that the rows match.
    showList();
    showEditor();
}

void TemplatesPane::showList() {
    // A copy is kept because the list may ask for rows after this returns, when the model may
    // already hold other templates.
    shown_ = model_.todoTemplates.get();
    const std::vector<TodoTemplate>& templates = shown_;
    if (templates.empty()) {
        list_->setRows({});
        listPages_->setCurrentWidget(empty_);
        return;
    }
    std::vector<LazyRow> rows;
    rows.reserve(templates.size());
    for (const TodoTemplate& each : templates) {
        rows.push_back({each.id, rowRevision(each, selection_ == each.id), 0});
    }
    list_->setRows(std::move(rows));
    listPages_->setCurrentWidget(listBox_);
}

void TemplatesPane::showEditor() {
    const std::vector<TodoTemplate>& templates = model_.todoTemplates.get();
    // A selected id that is not in the model shows the placeholder but normally stays selected, so
    // its editor opens as soon as the template appears.
    const bool present =
        selection_ && std::ranges::any_of(templates, [&](const TodoTemplate& each) { return each.id == *selection_; });
    if (!present) {
        // The editor's own delete took the template away before its answer
        // came: that delete clears the selection as its answer would have.
        if (editor_ != nullptr && editor_->state().deleted() && editor_->templateId() == selection_) {
            selection_.reset();
            showList();
        }
        dropEditor();
        right_->setCurrentWidget(placeholderPage_);
        return;
    }
    // The editor belongs to one id: another selection starts a new one.
    if (editor_ != nullptr && editor_->templateId() == *selection_) return;
    dropEditor();
    editor_ = new TodoTemplateEditor(
        model_, *selection_, [this] { select(std::nullopt); }, timers_, right_);
    right_->addWidget(editor_);
    right_->setCurrentWidget(editor_);
}

void TemplatesPane::dropEditor() {
    if (editor_ == nullptr) return;
    // editor_ is emptied before the delete, so anything that looks at it while the editor is being
    // destroyed finds null, and a nested dropEditor cannot delete it twice.
    TodoTemplateEditor* leaving = std::exchange(editor_, nullptr);
    // removeWidget only takes the page out of the stack and does not destroy it, hence the delete
    // that follows.
    right_->removeWidget(leaving);
    delete leaving;
}

}  // namespace vevu

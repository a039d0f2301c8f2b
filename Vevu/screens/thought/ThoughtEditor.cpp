/*
 * Shows one thought for editing and keeps it in step with the model. Most widgets are built once;
 * a change in a followed model value asks redraws_ for a redraw, which looks the thought up again
 * and either uncovers the empty page or updates each section. Typing goes the other way: title and
 * body report edits to state_, which holds the title draft and the hooks that read and write the
 * model. Its appear and disappear bracket the time on screen, and changes such as tagging run as
 * coroutines spawned through run.
 */
#include "Vevu/screens/thought/ThoughtEditor.hpp"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/screens/awaits/AwaitPages.hpp"
#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/TabOrder.hpp"
#include "Vevu/screens/thought/BodyMentionMenu.hpp"
#include "Vevu/screens/thought/LinkedTodoRow.hpp"
#include "Vevu/screens/thought/ThoughtEditorSaves.hpp"
#include "Vevu/screens/thought/ThoughtFiles.hpp"
#include "Vevu/screens/thought/ThoughtFooterLine.hpp"
#include "Vevu/screens/thought/header/ThoughtHeaderBar.hpp"
#include "Vevu/screens/todos/editor/TodoEditor.hpp"
#include "Vevu/screens/todos/editor/TodoTitleField.hpp"
#include "catalog/ThoughtPickers.hpp"
#include "editor/RichFormatBar.hpp"
#include "editor/RichLinkPrompt.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/AddThoughtTodoField.hpp"
#include "kit/Colors.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/Icons.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "kit/ThoughtLinksRow.hpp"
#include "kit/VevuCard.hpp"
#include "planning/NotePins.hpp"
#include "richtext/PlainText.hpp"

namespace vevu {

namespace {

constexpr int headerPadding = 12;
constexpr int cardPadding = 12;
constexpr int cardSpacing = 12;
constexpr int rowsTrailingPadding = 12;
constexpr int formatBarPadding = 18;
constexpr int bodyPadding = 23;
constexpr int topPadding = 10;
constexpr int filesBottomPadding = 10;
constexpr int footerSpacing = 6;
constexpr int footerVerticalPadding = 9;
constexpr int makeTodoIconSide = 14;
constexpr double backgroundOpacity = 0.6;
constexpr double dividerOpacity = 0.5;
// The column takes the room first, up to its width; the spacers the rest.
constexpr int columnStretch = 1000;

// A linked todo's sheet shows the todo editor, or the await's page once the
// todo waits on someone. A thought opened from either closes the sheet,
// uncovering the thought under it.
LinkedTodoSheet::Content todoEditorSheet(AppModel& model, TodoScreenParts parts) {
    // The model is captured by reference and the parts by value, since the factory is called after
    // this function has returned.
    return [&model, parts = withAwaitPages(model, std::move(parts))](const std::string& todoId,
                                                                     QWidget* sheet) -> QWidget* {
        auto* editor = new TodoEditor(model, todoId, {}, parts, sheet);
        // Under a parent of another type no handler is set. The sheet is the editor's parent, so
        // the pointer held by the handler stays valid as long as the editor does.
        if (auto* linked = dynamic_cast<LinkedTodoSheet*>(sheet)) {
            editor->setOpenThought([linked](const std::string& /*noteId*/) { linked->openThought(); });
        }
        return editor;
    };
}

class Divider final : public QWidget {
public:
    // The height is fixed at one pixel and the colour is looked up at each paint, so the line
    // takes on a changed palette when it is repainted.
    explicit Divider(QWidget* parent = nullptr) : QWidget(parent) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.fillRect(rect(), withOpacity(roleColor(ColorRole::separator, *this), dividerOpacity));
    }
};

}  // namespace

ThoughtEditor::ThoughtEditor(AppModel& model, std::string noteId, Options options, QWidget* parent)
    : ThoughtEditor(model, std::move(noteId), std::move(options), TodoScreenParts{}, parent) {}

// The order of the steps counts. The state's body hooks use the controller, so that exists first;
// build makes the slot and the widgets that the header bar and the first redraw then fill.
ThoughtEditor::ThoughtEditor(AppModel& model, std::string noteId, Options options, TodoScreenParts parts,
                             QWidget* parent)
    : QWidget(parent),
      model_(model),
      options_(std::move(options)),
      parts_(std::move(parts)),
      todoSheet_(todoEditorSheet(model, parts_)),
      controller_(new RichTextController(this)),
      redraws_(*this, [this] { redraw(); }) {
    // The state reaches the body only through these two functions, one to load a document into the
    // controller and one to read the current one back.
    state_ = std::make_unique<ThoughtEditorState>(
        std::move(noteId), thoughtEditorRead(model_), thoughtEditorWrite(model_),
        ThoughtEditorState::BodyText{.load = [this](const TipTapDoc& body) { controller_->load(body); },
                                     .document = [this]() -> const TipTapDoc& { return controller_->document(); }},
        parts_.timers);
    // Only what the user does counts: loading and styling report no edit.
    controller_->onEdit = [this](const RichEditedDocument& /*edited*/) { state_->userEdited(); };
    controller_->mentionChoices = [this](const ComposerToken& token) { return model_.mentionChoices(token); };
    // The title field only mirrors the draft, so a title that the state takes over has to be
    // pushed into it.
    state_->onTitleAdopted([this] { title_->setTitle(QString::fromStdString(state_->titleDraft())); });
    build();
    redraws_.follow(model_.notes);
    redraws_.follow(model_.brains);
    redraws_.follow(model_.tags);
    redraws_.follow(model_.people);
    redraws_.follow(model_.mentionPeople);
    redraws_.follow(model_.todos);
    redraws_.follow(model_.sharedBrains);
    redraws_.follow(model_.remoteSnapshot);
    redraws_.follow(model_.filesOnDevice);
    redraws_.follow(model_.filesLoading);
    redraws_.follow(model_.dek);
    redraws_.follow(model_.windowFocus);
    setHeaderBar(new ThoughtHeaderBar(model_, state_->noteId(), headerHost(), this));
    redraws_.redrawNow();
}

// Gives the header bar its way back into the editor: callbacks for focus, for the current texts
// and for forgetting what was loaded. They capture this editor, so they hold only as long as it
// lives.
ThoughtHeaderHost ThoughtEditor::headerHost() {
    return ThoughtHeaderHost{.back = options_.back,
                             .ownWindow = options_.ownWindow,
                             .mainWindow = options_.mainWindow,
                             .localFocus = [this] { return localFocus_; },
                             .setLocalFocus = [this](bool focus) { setLocalFocus(focus); },
                             .forgetLoaded = [this] { forgetLoaded(); },
                             .plainText = [this] { return plainText(); },
                             .titleText = [this] { return titleText(); },
                             .openInNewWindow = {},
                             .closeOwnWindow = {}};
}

// An editor that was hidden first has done this in hideEvent, and onScreen_ keeps it from
// happening twice.
ThoughtEditor::~ThoughtEditor() {
    // The editor goes with its last edits handed to the model.
    if (onScreen_) state_->disappear();
}

void ThoughtEditor::build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    pages_ = new QStackedLayout();
    root->addLayout(pages_);

    page_ = new QWidget(this);
    auto* column = new QVBoxLayout(page_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    headerSlot_ = new QVBoxLayout();
    // No room is kept while there is no bar.
    headerSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(headerSlot_);
    column->addWidget(placed(buildContentColumn(), columnPadding, 0, 0));

    formatBar_ = new RichFormatBar(*controller_);
    // The wrapper is kept as well as the bar, because hiding the bar alone would leave its padding
    // in the column. The files below are handled in the same way.
    formatBarPlace_ = placed(formatBar_, formatBarPadding, topPadding, 0);
    column->addWidget(formatBarPlace_);

    body_ = new RichTextView(*controller_);
    body_->setPlaceholder(bodyPlaceholder);
    body_->setMinimumHeight(bodyMinimumHeight);
    body_->setAccessibleName(QStringLiteral("Text"));
    // Lets eventFilter see Ctrl+Tab before the text view handles the key.
    body_->installEventFilter(this);
    // The body alone has a stretch in this column, so spare height goes to it and not to the bars
    // and cards around it.
    column->addWidget(placed(body_, bodyPadding, topPadding, 0), 1);
    mention_ = new BodyMentionMenu(model_, *body_,
                                   [](const ComposerToken& token) { return BodyMentionMenu::staysAsTypedText(token); });

    files_ = new ThoughtFiles(model_, {});
    filesPlace_ = placed(files_, columnPadding, 0, filesBottomPadding);
    column->addWidget(filesPlace_);
    column->addWidget(new Divider());
    column->addWidget(buildFooter());
    pages_->addWidget(page_);

    gone_ = new EmptyStateView(QStringLiteral("tray"), goneTitle, goneDescription, this);
    pages_->addWidget(gone_);
    linkPrompt_ = new RichLinkPrompt(*this, *controller_);
}

QWidget* ThoughtEditor::buildContentColumn() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(contentSpacing);

    archived_ = new VevuCard(cardPadding);
    auto* archivedRow = new QWidget();
    auto* archivedLayout = new QHBoxLayout(archivedRow);
    archivedLayout->setContentsMargins(0, 0, 0, 0);
    archivedLayout->setSpacing(cardSpacing);
    archivedLayout->addWidget(
        new SymbolLabel(archivedText, QStringLiteral("archivebox"), TextStyle::callout, ColorRole::secondary), 1);
    unarchive_ = new QPushButton(QStringLiteral("Unarchive"));
    connect(unarchive_, &QPushButton::clicked, this, [this] { run(model_.setNoteArchived(noteId(), false)); });
    archivedLayout->addWidget(unarchive_, 0, Qt::AlignTop);
    archived_->setContent(archivedRow);
    column->addWidget(archived_);

    locked_ = new SymbolLabel(lockedText, QStringLiteral("person.2"), TextStyle::callout, ColorRole::secondary);
    column->addWidget(locked_);

    // Edits go to the state's draft and not straight to the model; submitting the title moves the
    // keyboard on to the body.
    title_ = new TodoTitleField({.edited = [this](const QString& text) { state_->editTitle(text.toStdString()); },
                                 .submitted = [this] { controller_->focus(true); }});
    QFont titleFont = title_->font();
    titleFont.setPixelSize(titleFontPixels);
    titleFont.setWeight(QFont::Bold);
    title_->setFont(titleFont);
    title_->setPlaceholderText(QStringLiteral("Title"));
    title_->setAccessibleName(QStringLiteral("Title"));
    column->addWidget(title_);

    ThoughtLinksRow::Actions actions{
        .openTag =
            [this](const Tag& tag) {
                // On a thought that came through sharedNote a tag opens nothing: it may be from
                // the shared copy's own list, which the vault's sections don't cover.
                if (const std::optional<Shown> shown = shownNote(); shown && !shown->shared) {
                    model_.setWindowSection({.kind = WindowSection::Kind::tag, .id = tag.id});
                }
            },
        .openPerson =
            [this](const VaultPerson& person) {
                model_.setWindowSection({.kind = WindowSection::Kind::person, .id = person.id});
            },
        .toggleTag = [this](const std::string& tagId, bool on) { run(model_.setNoteTag(noteId(), tagId, on)); },
        .togglePerson = [this](const std::string& personId,
                               bool on) { run(model_.setNotePerson(noteId(), personId, on)); },
        .createTag = [this](const std::string& name) { run(model_.addNewTag(name, noteId())); },
        .createPerson = [this](const std::string& name) { run(model_.addNewPerson(name, noteId())); },
    };
    links_ = new ThoughtLinksRow({}, std::move(actions));
    column->addWidget(links_);
    column->addWidget(buildTodoSection());
    return content;
}

QWidget* ThoughtEditor::buildTodoSection() {
    todoSection_ = new QWidget();
    auto* column = new QVBoxLayout(todoSection_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(contentSpacing);

    hiddenTodos_ =
        new IconTextButton(QStringLiteral("checklist"), QString(), ColorRole::secondary, [this] { toggleFocus(); });
    column->addWidget(hiddenTodos_, 0, Qt::AlignLeading);

    todoRowsHolder_ = new QWidget();
    todoRowsLayout_ = new QVBoxLayout(todoRowsHolder_);
    todoRowsLayout_->setContentsMargins(0, 0, rowsTrailingPadding, 0);
    todoRowsLayout_->setSpacing(contentSpacing);
    // A row that changes its height sends a LayoutRequest to this holder. The scroll area has a
    // fixed height and wouldn't follow by itself, so eventFilter fits it again.
    todoRowsHolder_->installEventFilter(this);
    todoScroll_ = new QScrollArea();
    todoScroll_->setFrameShape(QFrame::NoFrame);
    todoScroll_->setWidgetResizable(true);
    todoScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    todoScroll_->setWidget(todoRowsHolder_);
    todoScroll_->viewport()->setAutoFillBackground(false);
    // setWidget switches the holder's background filling on, so this has to come after it, or the
    // rows would lie on an opaque patch.
    todoRowsHolder_->setAutoFillBackground(false);
    column->addWidget(todoScroll_);

    addTodoSlot_ = new QVBoxLayout();
    addTodoSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(addTodoSlot_);

    makeTodo_ = new QPushButton(makeTodoTitle);
    makeTodo_->setIcon(QIcon(iconPixmap(QStringLiteral("checkmark.circle"), makeTodoIconSide,
                                        roleColor(ColorRole::primary, *this), devicePixelRatioF())));
    connect(makeTodo_, &QPushButton::clicked, this, [this] { run(model_.makeTodo(noteId())); });
    column->addWidget(makeTodo_, 0, Qt::AlignLeading);
    return todoSection_;
}

QWidget* ThoughtEditor::buildFooter() {
    auto* footer = new QWidget();
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(columnPadding, footerVerticalPadding, columnPadding, footerVerticalPadding);
    row->setSpacing(footerSpacing);
    auto* lock = new SymbolView(QStringLiteral("lock.fill"), TextStyle::caption, ColorRole::forest);
    // The text beside the symbol carries the meaning, so assistive technology is spared a separate
    // stop here.
    hideFromAccessibility(*lock);
    row->addWidget(lock, 0, Qt::AlignVCenter);
    row->addWidget(new TextLabel(encryptedText, TextStyle::caption, ColorRole::secondary), 0, Qt::AlignVCenter);
    row->addStretch(1);
    footerLine_ = new TextLabel(QString(), TextStyle::caption, ColorRole::secondary);
    row->addWidget(footerLine_, 0, Qt::AlignVCenter);
    return footer;
}

QWidget* ThoughtEditor::placed(QWidget* content, int horizontal, int top, int bottom) {
    // A column at most contentWidth wide (with its padding), between two
    // spacers: the leading one takes nothing and the trailing one the rest,
    // or both share the rest while focused (placeColumns).
    auto* place = new QWidget();
    auto* row = new QHBoxLayout(place);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* padded = new QWidget();
    auto* inner = new QVBoxLayout(padded);
    inner->setContentsMargins(horizontal, top, horizontal, bottom);
    inner->addWidget(content);
    // The padding comes on top of the limit: with 23 on each side it is contentWidth + 46, which
    // leaves contentWidth for the content itself.
    padded->setMaximumWidth(contentWidth + 2 * horizontal);
    // The vertical policy is the content's own, so the wrapper grows or keeps its height just as
    // the widget in it would.
    padded->setSizePolicy(QSizePolicy::Expanding, content->sizePolicy().verticalPolicy());
    // This spacer has to stay the first item of the row: placeColumns changes the stretch at index
    // 0.
    row->addStretch(0);
    row->addWidget(padded, columnStretch);
    row->addStretch(1);
    placedColumns_.push_back(row);
    return place;
}

// Stretches of 0, 1000 and 1 hold a column at the leading edge; 1, 1000 and 1 centre it once it
// has reached its maximum width. A stretch is set only when it differs, so an ordinary redraw asks
// for no new layout.
void ThoughtEditor::placeColumns() {
    const int leading = focused() ? 1 : 0;
    for (QHBoxLayout* row : placedColumns_) {
        if (row->stretch(0) != leading) row->setStretch(0, leading);
    }
}

void ThoughtEditor::setNoteId(std::string noteId) {
    if (noteId == state_->noteId()) return;
    state_->switchTo(std::move(noteId));
    title_->setTitle(QString::fromStdString(state_->titleDraft()));
    // Cleared so that showFiles fetches again, also on coming back to a thought whose files were
    // fetched before.
    fetchedFor_.reset();
    typedLinksKey_.clear();
    remakeAddTodoField(false);
    if (auto* bar = dynamic_cast<ThoughtHeaderBar*>(headerBar_.data())) bar->setNoteId(state_->noteId());
    redraws_.redrawNow();
}

void ThoughtEditor::setTodoSheetContent(LinkedTodoSheet::Content content) { todoSheet_ = std::move(content); }

void ThoughtEditor::setHeaderBar(QWidget* bar) {
    // The editor takes the bar over and deletes the one before it. Without this test, setting the
    // same bar again would delete it and then add it to the layout.
    if (headerBar_ == bar) return;
    delete headerBar_.data();
    headerBar_ = bar;
    if (bar == nullptr) {
        headerSlot_->setContentsMargins(0, 0, 0, 0);
        return;
    }
    headerSlot_->setContentsMargins(columnPadding, headerPadding, columnPadding, headerPadding);
    headerSlot_->addWidget(bar);
}

void ThoughtEditor::setLocalFocus(bool focus) {
    if (localFocus_ == focus) return;
    localFocus_ = focus;
    redraws_.redrawNow();
}

void ThoughtEditor::forgetLoaded() { state_->forgetLoaded(); }

// Taken from the controller's document, so it includes what has been typed but not yet saved;
// titleText reads the draft for the same reason.
std::string ThoughtEditor::plainText() const { return RichMarkdown::plainText(controller_->document()); }

std::string ThoughtEditor::titleText() const { return state_->titleDraft(); }

// The main window's focus lives in the model, while an editor elsewhere keeps its own flag, so
// focusing a thought there leaves the main window as it is.
bool ThoughtEditor::focused() const { return options_.mainWindow ? model_.windowFocus.get() : localFocus_; }

void ThoughtEditor::toggleFocus() {
    // The bar owns focus's full screen and its shortcut: it toggles both.
    if (auto* bar = dynamic_cast<ThoughtHeaderBar*>(headerBar_.data())) {
        bar->toggleFocus();
        return;
    }
    // Reached only when the header bar is missing or of another type, after a call of
    // setHeaderBar.
    if (options_.mainWindow) {
        model_.setWindowFocus(!model_.windowFocus.get());
    } else {
        setLocalFocus(!localFocus_);
    }
    // From here on it is about full screen, which only an editor with a window of its own changes.
    if (!options_.ownWindow) return;
    if (localFocus_) {
        // Remembered so that leaving focus acts on the window that entered it. The pointer empties
        // itself if that window is destroyed, and a window already out of full screen is left as
        // it is.
        focusWindow_ = window();
        if (!focusWindow_->isFullScreen()) focusWindow_->showFullScreen();
    } else if (focusWindow_) {
        QWidget* left = focusWindow_.data();
        focusWindow_.clear();
        if (left->isFullScreen()) left->showNormal();
    }
}

// The plural also serves zero, which showTodos passes for an empty list; the button is hidden
// then.
QString ThoughtEditor::hiddenTodosText(std::size_t count) {
    if (count == 1) return QStringLiteral("1 todo hidden. Show it");
    return QString::number(count) + QStringLiteral(" todos hidden. Show them");
}

// Looks in the vault's own notes first and then among the shared ones the model holds; the result
// is empty when neither has the id. It is a copy, so it outlasts a change of those lists. A note
// in the own list is locked as well when NotePins finds a shared id for its brain, so a locked
// thought needn't have a value in shared.
std::optional<ThoughtEditor::Shown> ThoughtEditor::shownNote() const {
    const std::vector<Note>& notes = model_.notes.get();
    const auto found =
        std::find_if(notes.begin(), notes.end(), [this](const Note& note) { return note.id == noteId(); });
    if (found != notes.end()) {
        return Shown{.note = *found,
                     .shared = std::nullopt,
                     .locked = NotePins::sharedId(found->brainId, model_.brains.get()).has_value()};
    }
    if (auto held = model_.sharedNote(noteId())) {
        return Shown{.note = std::move(held->second), .shared = std::move(held->first), .locked = true};
    }
    return std::nullopt;
}

// The state catches up with the model first, since the title written below comes from its draft.
// For a thought that can't be found the page's widgets stay as they were and only the page is
// switched; one that is found has its page filled before it is uncovered.
void ThoughtEditor::redraw() {
    state_->followModel();
    const std::optional<Shown> shown = shownNote();
    if (!shown) {
        shows_ = Shows::gone;
        pages_->setCurrentWidget(gone_);
        return;
    }
    shows_ = Shows::thought;
    showThought(*shown);
    pages_->setCurrentWidget(page_);
}

void ThoughtEditor::showThought(const Shown& shown) {
    const bool archived = shown.note.archivedAt.has_value();
    archived_->setVisible(archived);
    locked_->setVisible(shown.locked);
    // The draft already holds what the user has typed, so writing it back at each redraw doesn't
    // undo any typing.
    title_->setTitle(QString::fromStdString(state_->titleDraft()));
    // Nothing can be typed while the vault is locked: it could not be saved.
    const bool editable = !shown.locked && model_.dek.get().has_value();
    // For a locked thought the title is also disabled and the format bar hidden. While only the
    // vault is locked, both stay in place and the title is merely read-only.
    title_->setReadOnly(!editable);
    title_->setEnabled(!shown.locked);
    formatBarPlace_->setVisible(!shown.locked);
    body_->setEditable(editable);
    mention_->setEnabled(!shown.locked);
    // Takes down a mention list that was open when the thought became locked.
    if (shown.locked) mention_->hide();
    showLinks(shown);
    showTodos(shown);
    showFiles(shown);
    footerLine_->setText(QString::fromStdString(thoughtFooterLine(shown.note, parts_.clock().calendar)));
    placeColumns();
}

// Joins the vault's people with those known only as mentions, who are turned into VaultPerson
// values. On a shared id the vault's entry wins: people a and b with mentions b and c give a, b,
// c.
std::vector<VaultPerson> ThoughtEditor::peoplePool() const {
    std::vector<VaultPerson> pool = model_.people.get();
    std::unordered_set<std::string> ids;
    for (const VaultPerson& person : pool) ids.insert(person.id);
    for (const MentionPerson& mention : model_.mentionPeople.get()) {
        if (ids.contains(mention.id)) continue;
        VaultPerson person;
        person.id = mention.id;
        person.name = mention.name;
        person.source = "manual";
        pool.push_back(std::move(person));
    }
    return pool;
}

void ThoughtEditor::showLinks(const Shown& shown) {
    const Note& note = shown.note;
    // Two lists are built, each starting with the shared copy's tags. chipTags then takes the
    // vault's tags unfiltered, while pool, from which tags are picked, takes only what
    // ThoughtPickers::tags lets through.
    std::vector<Tag> chipTags = shown.shared ? shown.shared->tags : std::vector<Tag>{};
    const std::vector<Tag>& tags = model_.tags.get();
    chipTags.insert(chipTags.end(), tags.begin(), tags.end());
    std::vector<Tag> pool = shown.shared ? shown.shared->tags : std::vector<Tag>{};
    const std::vector<Tag> ownTags = ThoughtPickers::tags(tags, std::nullopt);
    pool.insert(pool.end(), ownTags.begin(), ownTags.end());
    std::vector<VaultPerson> people = peoplePool();

    // The text is parsed for mentions only when the thought, its stored
    // time or the tag and people lists change, never per keystroke.
    const std::string key = note.id + "|" + std::to_string(note.updatedAt) + "|" +
                            std::to_string(ThoughtPickers::linkFingerprint(chipTags, people));
    // The key reads like n1|1700|42: thought, stored time, fingerprint. A new stored time changes
    // the middle part and has the text parsed again, while unsaved typing changes none of the
    // three.
    if (key != typedLinksKey_) {
        typedLinksKey_ = key;
        state_->setTypedLinks(
            {.noteId = note.id,
             .ids = ThoughtPickers::typedIds(note.title, note.body, chipTags, people, parts_.clock().calendar)});
    }
    std::unordered_set<std::string> typed;
    if (const auto& links = state_->typedLinks(); links && links->noteId == note.id) {
        typed = links->ids;
    } else {
        // Without ids for this very thought, all its linked tags and people count as typed.
        typed.insert(note.tagIds.begin(), note.tagIds.end());
        typed.insert(note.personIds.begin(), note.personIds.end());
    }
    // The usage function can be called after this method has returned, so it captures the model
    // and no local list, and counts the notes as they are at that moment.
    const AppModel& model = model_;
    links_->setLinks({.tagIds = note.tagIds,
                      .personIds = note.personIds,
                      .tagPool = std::move(pool),
                      .chipTags = std::move(chipTags),
                      .people = std::move(people),
                      .typed = std::move(typed),
                      .usage = [&model] { return ThoughtPickers::tagUsage(model.notes.get()); },
                      .editable = !shown.locked});
}

void ThoughtEditor::showTodos(const Shown& shown) {
    const std::vector<Todo> linked = model_.linkedTodos(shown.note.id);
    const bool archived = shown.note.archivedAt.has_value();
    const bool focus = focused();
    const bool canAdd = !archived && !shown.locked;
    hiddenTodos_->setVisible(focus && !linked.empty());
    hiddenTodos_->setLabel(hiddenTodosText(linked.size()));
    todoScroll_->setVisible(!focus && !linked.empty());
    makeTodo_->setVisible(!focus && linked.empty() && canAdd);
    remakeAddTodoField(!focus && !linked.empty() && canAdd);
    todoSection_->setVisible(!linked.empty() || (!focus && canAdd));

    std::unordered_map<std::string, LinkedTodoRow*> kept;
    std::vector<LinkedTodoRow*> order;
    for (const Todo& todo : linked) {
        LinkedTodoRow* row = nullptr;
        // A row is made locked or not: one of the other kind is made again.
        if (const auto found = rowsById_.find(todo.id);
            found != rowsById_.end() && found->second->locked() == shown.locked) {
            row = found->second;
            rowsById_.erase(found);
            row->setTodo(todo);
        } else {
            row = new LinkedTodoRow(
                model_, todo,
                {.locked = shown.locked,
                 .editInSheet = options_.ownWindow,
                 .openTodo = options_.openTodo,
                 .sheetContent = [this](const std::string& todoId,
                                        QWidget* sheet) { return todoSheet_ ? todoSheet_(todoId, sheet) : nullptr; },
                 .clock = parts_.clock},
                todoRowsHolder_);
        }
        kept.emplace(todo.id, row);
        order.push_back(row);
    }
    for (auto& [id, row] : rowsById_) delete row;
    rowsById_ = std::move(kept);
    // Kept rows may stand in the wrong place, so each is taken out and put in at its index. With
    // b, a wanted as a, b, the first step moves a to the front and the second leaves b behind it.
    for (std::size_t at = 0; at < order.size(); ++at) {
        todoRowsLayout_->removeWidget(order[at]);
        todoRowsLayout_->insertWidget(static_cast<int>(at), order[at]);
    }
    rows_ = std::move(order);
    fitTodoSection();
}

void ThoughtEditor::fitTodoSection() {
    // As tall as the rows up to the section's height; beyond it they scroll.
    todoRowsLayout_->activate();
    // The layout has just been activated, so this height counts the rows added or removed a moment
    // ago.
    const int rowsHeight = todoRowsLayout_->sizeHint().height();
    todoScroll_->setFixedHeight(std::min(rowsHeight, todoSectionHeight));
}

// When the field is wanted and already there it is left alone, so redraws don't wipe half-typed
// words. When it isn't wanted it is deleted, and asking for that twice does no harm. setNoteId
// relies on this to get a fresh field from the next redraw.
void ThoughtEditor::remakeAddTodoField(bool wanted) {
    if (!wanted) {
        delete addTodo_;
        addTodo_ = nullptr;
        return;
    }
    if (addTodo_ != nullptr) return;
    // One field per thought: it starts empty for every thought.
    addTodo_ = new AddThoughtTodoField(
        [this](const QString& title) { run(model_.addLinkedTodo(noteId(), title.toStdString())); });
    addTodoSlot_->addWidget(addTodo_);
}

void ThoughtEditor::showFiles(const Shown& shown) {
    std::vector<AttachmentSummary> files = model_.attachmentSummaries(shown.note.id);
    filesPlace_->setVisible(!files.empty());
    if (files.empty()) return;
    // Files are fetched once per thought and stay on screen; hideEvent and setNoteId clear the
    // mark. A fetch can change values the editor follows, so fetching at each redraw could set off
    // the next one.
    if (fetchedFor_ != shown.note.id && onScreen_) {
        // Set before the calls below, so that a redraw they bring about finds the thought already
        // marked.
        fetchedFor_ = shown.note.id;
        model_.fetchFiles(shown.note.id);
        if (shown.locked) model_.fetchSharedFiles(shown.note.id, false);
    }
    files_->setFiles(std::move(files));
}

std::vector<LinkedTodoRow*> ThoughtEditor::todoRows() const { return rows_; }

std::vector<QWidget*> ThoughtEditor::focusOrder() const {
    std::vector<QWidget*> order;
    if (headerBar_) {
        for (QWidget* child : headerBar_->findChildren<QWidget*>()) order.push_back(child);
    }
    order.push_back(title_);
    for (QWidget* child : links_->findChildren<QWidget*>()) order.push_back(child);
    for (LinkedTodoRow* row : rows_) {
        for (QWidget* child : row->findChildren<QWidget*>()) order.push_back(child);
    }
    if (addTodo_ != nullptr) {
        order.push_back(addTodo_);
        for (QWidget* child : addTodo_->findChildren<QWidget*>()) order.push_back(child);
    }
    order.push_back(makeTodo_);
    order.push_back(hiddenTodos_);
    for (QWidget* child : formatBar_->findChildren<QWidget*>()) order.push_back(child);
    order.push_back(body_);
    for (QWidget* child : files_->findChildren<QWidget*>()) order.push_back(child);
    keepTabStopsReachable(order);
    return order;
}

// Qt calls this for Tab and Shift+Tab. The page's own order is tried first, and Qt's usual chain
// takes over when no move was made along it.
bool ThoughtEditor::focusNextPrevChild(bool next) {
    return moveFocusAlong(focusOrder(), next) || QWidget::focusNextPrevChild(next);
}

// Starts the action without waiting for it or looking at its outcome. What it changes in the model
// comes back through the followed values and a redraw.
void ThoughtEditor::run(async::Task<> action) { (void)async::spawn(model_.runtime(), std::move(action)); }

// A second show without a real hide between, as after minimising, returns early, so appear and
// disappear stay paired. onScreen_ is set before the redraw because showFiles fetches only while
// it is true, and the title is written after appear, which may have changed the draft.
void ThoughtEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (onScreen_) return;
    onScreen_ = true;
    state_->appear();
    title_->setTitle(QString::fromStdString(state_->titleDraft()));
    redraws_.redrawNow();
}

void ThoughtEditor::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hide of the window only minimised is not a hide of the editor.
    if (!onScreen_ || (event != nullptr && event->spontaneous())) return;
    // The last edits are handed over by disappear, and the cleared mark makes the next show fetch
    // the files again.
    onScreen_ = false;
    state_->disappear();
    fetchedFor_.reset();
}

bool ThoughtEditor::eventFilter(QObject* watched, QEvent* event) {
    // The event is only watched here and still reaches the holder, whose layout needs it too.
    if (watched == todoRowsHolder_ && event->type() == QEvent::LayoutRequest) fitTodoSection();
    if (watched == body_ && event->type() == QEvent::KeyPress) {
        // Tab is text in the body (a tab, or a list item's indent): with
        // Ctrl it leaves the body, so the keyboard reaches the files.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && key->modifiers().testFlag(Qt::ControlModifier)) {
            // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier; both go
            // backwards.
            const bool back = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
            focusNextPrevChild(!back);
            // Swallowed, or the body would handle the same key press after the keyboard has left
            // it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ThoughtEditor::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // At an opacity of 0.6 what lies behind the editor still shows through.
    painter.fillRect(rect(), withOpacity(roleColor(ColorRole::surface, *this), backgroundOpacity));
}

}  // namespace vevu

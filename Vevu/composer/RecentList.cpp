/*
 * Builds the list page and keeps its rows in step with the entries it is given. The constructor
 * lays out a fixed header over a scroll area, whose content is a painted surface holding the keyed
 * rows. setEntries then matches rows to entries by the thought's id, making a row for a new id and
 * handing new facts to a kept one, and sets the dividers last. Clicks on the button and the rows
 * go out through the actions, which the page holds for its whole life.
 */
#include "Vevu/composer/RecentList.hpp"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "kit/CallSoon.hpp"
#include "kit/Colors.hpp"
#include "kit/KeyedList.hpp"
#include "kit/PlainText.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TextStyles.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

const QString RecentList::openWindowTip = QStringLiteral("Open the Vevu window");

namespace {

// A borderless button that is only its text, in the accent's text colour.
class TextOnlyButton final : public QAbstractButton {
public:
    TextOnlyButton(const QString& text, std::function<void()> action, QWidget* parent)
        : QAbstractButton(parent), action_(std::move(action)) {
        setText(text);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // The action runs from the event loop, not inside the click's own signal, so it may change
        // or hide the page without doing so in the middle of the button's event handling.
        connect(this, &QAbstractButton::clicked, this, [this] { callSoon(*this, action_); });
    }
    [[nodiscard]] QSize sizeHint() const override {
        // Measured with the font in force, so a font set after construction counts: a text 60 wide
        // and 14 high asks for 72 by 20.
        const QFontMetrics metrics(font());
        // Room around the text for the focus ring.
        return {metrics.horizontalAdvance(text()) + 12, metrics.height() + 6};
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        QColor ink = roleColor(ColorRole::accentText, *this);
        if (isDown()) ink = withOpacity(ink, 0.6);
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
        if (hasFocus()) {
            painter.setRenderHint(QPainter::Antialiasing);
            strokeBorder(painter, rect(), VevuMetrics::focusRingRadius, VevuMetrics::focusRingWidth,
                         palette().color(QPalette::Highlight));
        }
    }

private:
    std::function<void()> action_;
};

// The rows' surface: a rounded rectangle of the card radius, no border.
class RowsSurface final : public QWidget {
public:
    explicit RowsSurface(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedShape(QRectF(rect()), VevuMetrics::cardRadius), roleColor(ColorRole::surface, *this));
    }
};

// The list's title, which assistive technology reads as a heading.
class HeadingLabel final : public TextLabel {
public:
    using TextLabel::TextLabel;
    [[nodiscard]] AccessibleFacts accessibleFacts() const override {
        // Keeps what the base label reports and changes the role alone.
        AccessibleFacts facts = TextLabel::accessibleFacts();
        facts.role = QAccessible::Heading;
        return facts;
    }
};

}  // namespace

// rows_ starts without a parent and gets one when surfaceLayout takes it in; openWindow_ is unset
// until its button is made in the body.
RecentList::RecentList(Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), scroll_(new QScrollArea(this)), rows_(new KeyedList(0)) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    auto* title = new HeadingLabel(QStringLiteral("Recent"), TextStyle::subheadline, ColorRole::secondary, this);
    title->setWeight(QFont::DemiBold);
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    openWindow_ = new TextOnlyButton(
        QStringLiteral("Open Vevu"),
        [this] {
            // An empty action is skipped, since calling an empty std::function throws.
            if (actions_.openWindow) actions_.openWindow();
        },
        this);
    QFont buttonFont = textStyleFont(TextStyle::caption, QFont());
    buttonFont.setWeight(QFont::Medium);
    openWindow_->setFont(buttonFont);
    setPlainToolTip(*openWindow_, openWindowTip);
    header->addWidget(openWindow_, 0, Qt::AlignVCenter);
    page->addLayout(header);

    // The rows take the focus themselves; the area follows the focused one.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so the rows fit it and scroll only up and down.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    auto* surface = new RowsSurface(content);
    auto* surfaceLayout = new QVBoxLayout(surface);
    surfaceLayout->setContentsMargins(0, 0, 0, 0);
    surfaceLayout->addWidget(rows_);
    contentLayout->addWidget(surface);
    // Takes the height left over, so that with a few rows the surface ends under the last one
    // instead of stretching.
    contentLayout->addStretch(1);
    // Set once the content has its layout, as QScrollArea requires; the area owns the content from
    // here on.
    scroll_->setWidget(content);
    page->addWidget(scroll_, 1);
}

void RecentList::setEntries(const std::vector<Entry>& entries) {
    rows_->reconcile(
        entries, [](const Entry& entry) { return entry.first; },
        [this](const Entry& entry) {
            // The id is captured by copy, because the row outlives the entries passed in.
            auto* row = new RecentRow([this, id = entry.first] {
                if (actions_.open) actions_.open(id);
            });
            row->setFacts(entry.second);
            return row;
        },
        [](QWidget& row, const Entry& entry) { static_cast<RecentRow&>(row).setFacts(entry.second); });
    const std::vector<QWidget*>& rows = rows_->rows();
    // Done after the reconcile, since a row that was last may now have another below it: three
    // rows get true, true, false, and a single row gets false.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        static_cast<RecentRow*>(rows[i])->setDividerBelow(i + 1 < rows.size());
    }
}

RecentRow* RecentList::row(const std::string& noteId) const { return rows_->rowAs<RecentRow>(noteId); }

}  // namespace vevu

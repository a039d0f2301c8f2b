/*
 * Sizes and paints the objects drawn for table and divider characters, and keeps one attachment
 * per table JSON. setTableObject puts the JSON on a character's format; when the layout asks for a
 * size or a drawing, RichObjectHandler reads it back and looks the attachment up in the registry.
 * The width of the character's line goes into the size, so a table is measured for the place it
 * stands in.
 */
#include "editor/RichObjects.hpp"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include <unordered_set>

#include "editor/RuleAttachment.hpp"

namespace vevu {

RichTableAttachment& RichObjectRegistry::table(const std::string& source) {
    std::unique_ptr<RichTableAttachment>& slot = tables_[source];
    if (!slot) slot = std::make_unique<RichTableAttachment>(source);
    return *slot;
}

RichTableAttachment* RichObjectRegistry::findTable(const std::string& source) const {
    const auto found = tables_.find(source);
    return found == tables_.end() ? nullptr : found->second.get();
}

// References that table() handed out for a dropped JSON dangle after this, so they must not be
// held across the call.
void RichObjectRegistry::keepOnly(const std::vector<std::string>& sources) {
    const std::unordered_set<std::string> kept(sources.begin(), sources.end());
    std::erase_if(tables_, [&kept](const auto& entry) { return !kept.contains(entry.first); });
}

void setTableObject(QTextCharFormat& format, const std::string& source) {
    format.setObjectType(RichObjectType::table);
    format.setProperty(tableKeyProperty, QString::fromStdString(source));
}

void setRuleObject(QTextCharFormat& format) { format.setObjectType(RichObjectType::rule); }

std::optional<double> lineWidthAt(const QTextDocument& document, int position) {
    const double width = document.textWidth();
    // Written as a negation so that NaN counts as no width, as do zero and the negative width of a
    // document that has none set. A text width of 400 with margins of 24 and 0 gives 376.
    if (!(width > 0)) return std::nullopt;
    const QTextBlockFormat block = document.findBlock(position).blockFormat();
    return width - block.leftMargin() - block.rightMargin();
}

RichObjectHandler::RichObjectHandler(RichObjectRegistry& registry) : registry_(registry) {}

void RichObjectHandler::install(QTextDocument& document) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    layout->registerHandler(RichObjectType::table, this);
    layout->registerHandler(RichObjectType::rule, this);
}

RichTableAttachment& RichObjectHandler::tableOf(const QTextFormat& format) {
    // Makes the attachment again if keepOnly dropped it, so sizing and drawing need no null check.
    return registry_.table(format.property(tableKeyProperty).toString().toStdString());
}

QSizeF RichObjectHandler::intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) {
    if (format.objectType() == RichObjectType::rule) return RuleAttachment::size();
    const double available = RichTableAttachment::availableWidth(lineWidthAt(*document, position));
    return tableOf(format).layout(available).size;
}

void RichObjectHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                   const QTextFormat& format) {
    if (format.objectType() == RichObjectType::rule) {
        RuleAttachment::draw(*painter, rect, registry_.appearance);
    } else {
        tableOf(format).draw(*painter, rect.topLeft(), rect.size(), registry_.appearance);
    }
}

}  // namespace vevu

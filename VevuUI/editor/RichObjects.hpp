// The objects the mirror document draws in place of U+FFFC: tables and
// dividers. A character shows an object when its format carries one of the
// two object types; a table's character also carries the key of its
// attachment, the table's JSON.
//
// Table attachments live in a registry, keyed by their JSON: a table keeps
// its attachment, and so its measured layouts, for as long as the text shows
// the same JSON, whatever else changes around it.
#pragma once

#include <QObject>
#include <QSizeF>
#include <QTextFormat>
#include <QTextObjectInterface>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/RichTableAttachment.hpp"
#include "kit/Appearance.hpp"

class QTextCharFormat;
class QTextDocument;

namespace vevu {

namespace RichObjectType {
inline constexpr int table = QTextFormat::UserObject + 1;
inline constexpr int rule = QTextFormat::UserObject + 2;
}  // namespace RichObjectType

// The format property that holds a table character's key.
inline constexpr int tableKeyProperty = QTextFormat::UserProperty + 1;

class RichObjectRegistry {
public:
    // The attachment of a table's JSON, made on first use.
    RichTableAttachment& table(const std::string& source);
    // The attachment when one is kept for this JSON.
    [[nodiscard]] RichTableAttachment* findTable(const std::string& source) const;
    // Drops the attachments of every JSON not in `sources`.
    void keepOnly(const std::vector<std::string>& sources);
    [[nodiscard]] std::size_t tableCount() const { return tables_.size(); }

    // The appearance objects are drawn in: the mirror's.
    Appearance appearance = Appearance::light;

private:
    std::unordered_map<std::string, std::unique_ptr<RichTableAttachment>> tables_;
};

// Marks `format` (a U+FFFC's) as showing a table or a divider.
void setTableObject(QTextCharFormat& format, const std::string& source);
void setRuleObject(QTextCharFormat& format);

// The size and drawing of both object types for one document's layout.
class RichObjectHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit RichObjectHandler(RichObjectRegistry& registry);

    // Registers this handler for both object types with the document's
    // layout; the layout forgets it when the handler is destroyed.
    void install(QTextDocument& document);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    [[nodiscard]] RichTableAttachment& tableOf(const QTextFormat& format);

    RichObjectRegistry& registry_;
};

// The width of the line that holds `position`: the document's text width less
// its block's margins; nothing while the document has no text width.
[[nodiscard]] std::optional<double> lineWidthAt(const QTextDocument& document, int position);

}  // namespace vevu

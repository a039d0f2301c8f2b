#include "editor/LinkCursor.hpp"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QTextEdit>

namespace vevu {

namespace {

class LinkCursorFilter : public QObject {
public:
    // Owned by the viewport, which the edit owns. The edit is half
    // destroyed while the viewport still gets events, so only mouse moves
    // ever reach for it.
    explicit LinkCursorFilter(QTextEdit& edit)
        : QObject(edit.viewport()), edit_(edit), viewport_(*edit.viewport()), textCursor_(viewport_.cursor()) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseMove && watched == &viewport_) {
            const auto* move = static_cast<QMouseEvent*>(event);
            const bool overLink = !edit_.anchorAt(move->position().toPoint()).isEmpty();
            viewport_.setCursor(overLink ? QCursor(Qt::PointingHandCursor) : textCursor_);
        }
        return false;
    }

private:
    QTextEdit& edit_;
    QWidget& viewport_;
    QCursor textCursor_;  // what the edit shows over text
};

}  // namespace

void showPointingHandOverLinks(QTextEdit& edit) {
    edit.viewport()->setMouseTracking(true);
    edit.viewport()->installEventFilter(new LinkCursorFilter(edit));
}

}  // namespace vevu

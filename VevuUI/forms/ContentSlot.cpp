#include "forms/ContentSlot.hpp"

#include <QApplication>
#include <QVBoxLayout>

namespace vevu {

ContentSlot::ContentSlot(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ContentSlot::replace(QWidget* content) {
    QString focused;
    const QWidget* focus = QApplication::focusWidget();
    if (content_ != nullptr && focus != nullptr && content_->isAncestorOf(focus)) {
        // A switch takes focus through its box; its row carries the name.
        for (const QWidget* named = focus; named != content_; named = named->parentWidget()) {
            if (!named->objectName().isEmpty()) {
                focused = named->objectName();
                break;
            }
        }
    }
    delete content_;
    content_ = content;
    if (content_ == nullptr) return;
    layout()->addWidget(content_);
    // Shown now rather than when the layout gets to it, so that the slot
    // never shows an empty frame.
    content_->show();
    if (focused.isEmpty()) return;
    if (auto* again = content_->findChild<QWidget*>(focused)) {
        QWidget* target = again->focusPolicy() != Qt::NoFocus ? again : again->focusProxy();
        if (target == nullptr) target = again->findChild<QWidget*>();
        if (target != nullptr) target->setFocus();
    }
}

}  // namespace vevu

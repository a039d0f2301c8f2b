// A place in a form whose content is built afresh from the state it shows.
// Replacing the content keeps the keyboard focus on the control of the same
// object name in the new content, so that a list rebuilt under the user's
// hands does not throw the focus away.
#pragma once

#include <QWidget>

namespace vevu {

class ContentSlot : public QWidget {
public:
    explicit ContentSlot(QWidget* parent = nullptr);

    // Deletes the current content; the slot takes ownership of the new one
    // (null leaves the slot empty).
    void replace(QWidget* content);
    [[nodiscard]] QWidget* content() const { return content_; }

private:
    QWidget* content_ = nullptr;
};

}  // namespace vevu

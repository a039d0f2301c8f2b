#include "Vevu/shell/windows/ThoughtWindowRoot.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace vevu {

ThoughtWindowRoot::ThoughtWindowRoot(AppModel& model, std::string noteId, QWidget* parent)
    : QWidget(parent), model_(model), noteId_(std::move(noteId)) {
    setObjectName("ThoughtWindowRoot");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("Thought", this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

}  // namespace vevu

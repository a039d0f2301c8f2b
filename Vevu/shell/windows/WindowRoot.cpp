#include "Vevu/shell/windows/WindowRoot.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace vevu {

WindowRoot::WindowRoot(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("WindowRoot");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("Vevu", this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

}  // namespace vevu

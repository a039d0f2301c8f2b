// A screen not built yet: its name in the middle of the space it will
// take, and as its object name, so tests can find where it stands.
#pragma once

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace vevu {

class ScreenPlaceholder : public QWidget {
public:
    explicit ScreenPlaceholder(const QString& name, QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(name);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(name, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
};

}  // namespace vevu

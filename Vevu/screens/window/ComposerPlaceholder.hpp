// Stands in for the capture composer in the main window (above the stream
// and as the focus page) until the composer joins the window: a plain box
// with the options the window gives it, which tests can read.
#pragma once

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "Vevu/model/AppModel.hpp"

namespace vevu {

struct ComposerOptions {
    bool focusOnAppear = false;
    bool canFocus = true;
    bool fillsWindow = false;
};

class ComposerPlaceholder : public QWidget {
public:
    ComposerPlaceholder(AppModel& /*model*/, ComposerOptions options, QWidget* parent = nullptr)
        : QWidget(parent), options_(options) {
        setObjectName(QStringLiteral("CaptureComposer"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QStringLiteral("Composer"), this);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    [[nodiscard]] const ComposerOptions& options() const { return options_; }

private:
    ComposerOptions options_;
};

// The composer the main window shows.
[[nodiscard]] inline QWidget* makeCaptureComposer(AppModel& model, ComposerOptions options, QWidget* parent) {
    return new ComposerPlaceholder(model, options, parent);
}

}  // namespace vevu

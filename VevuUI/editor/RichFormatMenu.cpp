// The Format menu: one item per shortcut, in groups, each handing its title
// to the editor that has the focus. The items are enabled while an editable
// editor has the focus; that follows focus changes and the focused editor's
// editability, and is checked again whenever the menu opens.
#include <QAction>
#include <QApplication>
#include <QMenu>

#include "editor/RichShortcut.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"

namespace vevu {

namespace {

[[nodiscard]] RichTextView* focusedEditor() { return qobject_cast<RichTextView*>(QApplication::focusWidget()); }

// Separators go before these entries.
[[nodiscard]] bool startsGroup(std::size_t index) { return index == 3 || index == 6 || index == 8; }

class FormatItemsState : public QObject {
public:
    explicit FormatItemsState(QMenu& menu) : QObject(&menu), menu_(menu) {
        connect(qApp, &QApplication::focusChanged, this, [this] { followFocus(); });
        connect(&menu, &QMenu::aboutToShow, this, [this] { refresh(); });
        followFocus();
    }

private:
    void followFocus() {
        disconnect(editability_);
        if (RichTextView* editor = focusedEditor()) {
            editability_ = connect(editor, &RichTextView::editableChanged, this, [this] { refresh(); });
        }
        refresh();
    }

    void refresh() {
        const RichTextView* editor = focusedEditor();
        const bool enabled = editor && editor->isEditable();
        for (QAction* item : menu_.actions()) {
            if (!item->isSeparator()) item->setEnabled(enabled);
        }
    }

    QMenu& menu_;
    QMetaObject::Connection editability_;
};

}  // namespace

QMenu* RichTextView::formatMenu(QWidget* parent) {
    auto* menu = new QMenu(QStringLiteral("Format"), parent);
    const std::vector<RichShortcut>& shortcuts = RichShortcut::all();
    for (std::size_t index = 0; index < shortcuts.size(); ++index) {
        if (startsGroup(index)) menu->addSeparator();
        const RichShortcut& shortcut = shortcuts[index];
        const QString title = QString::fromStdString(shortcut.title);
        QAction* item = menu->addAction(title);
        item->setShortcut(shortcut.keySequence());
        item->setData(title);
        connect(item, &QAction::triggered, item, [item] {
            if (RichTextView* editor = focusedEditor()) editor->vevuRichAction(item->data());
        });
    }
    new FormatItemsState(*menu);
    return menu;
}

}  // namespace vevu

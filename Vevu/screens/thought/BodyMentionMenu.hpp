// The mention list of a rich-text body (a thought's, the composer's page):
// while the body has the focus and the caret stands in a mention being typed
// ("#pla", "@mi", "/wor"), the list of its choices lies over the body's
// viewport next to the caret (placeMentionMenu), and moves, changes and
// hides with the controller: on every change of its focus, token, caret,
// highlight or text, and when the body scrolls or is resized. A click on a
// row inserts that choice through the controller, which gives the body the
// focus back; the list itself never takes the focus or a key: Up, Down,
// Return, Tab and Escape are the body's (RichTextController).
//
// Without choices the list shows one line: "Type a name." while only the
// trigger is typed, else the owner's `unmatched` text for the token.
// Assistive technology reads the list as a list whose value is the
// highlighted choice.
//
// Main thread only. The menu is a child of the body's viewport and goes
// with it; the controller must outlive it.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "Vevu/screens/thought/MentionPlacement.hpp"
#include "catalog/ComposerToken.hpp"
#include "kit/AccessibleControl.hpp"

namespace vevu {

class AppModel;
class MentionMenu;
class RichTextController;
class RichTextView;

class BodyMentionMenu : public QWidget, public AccessibleControl {
public:
    using Unmatched = std::function<std::string(const ComposerToken&)>;

    inline static const QString listName = QStringLiteral("Suggestions");
    static constexpr std::string_view typeANameText = "Type a name.";

    // The model serves nothing but the list's look; every pick goes to the
    // body's controller.
    BodyMentionMenu(AppModel& model, RichTextView& body, Unmatched unmatched);
    ~BodyMentionMenu() override;
    BodyMentionMenu(const BodyMentionMenu&) = delete;
    BodyMentionMenu& operator=(const BodyMentionMenu&) = delete;

    // "Type a name." for a token with nothing typed after the trigger, else
    // `unmatched` of it.
    [[nodiscard]] static std::string unmatchedCopy(const ComposerToken& token, const Unmatched& unmatched);
    // A thought's words for a mention that matches nothing: "No match.
    // #plans stays as typed."
    [[nodiscard]] static std::string staysAsTypedText(const ComposerToken& token);

    // Where the list lies now; none while it is hidden.
    [[nodiscard]] std::optional<MentionPlacement> placement() const { return placement_; }
    [[nodiscard]] MentionMenu& list() const { return *list_; }

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Hidden at once when nothing is to show; else the choices are shown on
    // the next turn of the event loop.
    void follow();
    // The controller's state into the list, then placed or hidden.
    void showChoices();
    // Placed next to the caret as it is now, or hidden.
    void place();
    [[nodiscard]] RichTextController* controller() const;
    // Focused, in a mention, and the caret known.
    [[nodiscard]] bool shows() const;

    QPointer<RichTextView> body_;
    Unmatched unmatched_;
    MentionMenu* list_;
    std::optional<MentionPlacement> placement_;
    QString highlighted_;
    bool choicesQueued_ = false;
};

}  // namespace vevu

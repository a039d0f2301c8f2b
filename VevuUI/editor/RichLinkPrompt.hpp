// The link prompt of an editor screen: a window-modal dialog over the host
// widget, shown while the controller holds a link draft (the link command of
// the format bar, the Format menu or Ctrl+K makes one).
//
//  - "Save" links the draft's text to the address typed, or removes its link
//    when the field is blank;
//  - "Open" (an existing link) hands the address as typed to the URL opener,
//    when it is a web, mail or phone address (editor/OpenableLink.hpp), and
//    closes the prompt;
//  - "Remove link" (an existing link) removes it;
//  - "Cancel", Escape and any other dismissal drop the draft.
//
// The field takes a draft's address only when the draft changes, so what the
// user types survives anything else the controller reports. The dialog opens
// with open(), never in a nested event loop. The prompt belongs to its host
// and closes when the controller goes; while it exists the host outliving the
// dialog, or the dialog the controller, is harmless.
#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QWidget;

namespace vevu {

class RichLinkDialog;
class RichTextController;

class RichLinkPrompt : public QObject {
    Q_OBJECT

public:
    using UrlOpener = std::function<void(const QUrl&)>;

    // A child of `host`; the dialog is a window of the host's window.
    RichLinkPrompt(QWidget& host, RichTextController& controller);
    ~RichLinkPrompt() override;
    RichLinkPrompt(const RichLinkPrompt&) = delete;
    RichLinkPrompt& operator=(const RichLinkPrompt&) = delete;

    // Replaces what "Open" calls (QDesktopServices::openUrl); an empty
    // function puts that back.
    void setUrlOpener(UrlOpener opener);

    // The dialog while it is shown; nullptr while no draft is open.
    [[nodiscard]] RichLinkDialog* shownDialog() const;

private:
    void followDraft();
    void present();
    void close();
    void save();
    void openLink();
    void removeLink();
    // The dialog went away by any path: a draft still open is dropped.
    void dismissed();
    [[nodiscard]] RichLinkDialog& dialog();

    QPointer<QWidget> host_;
    QPointer<RichTextController> controller_;
    QPointer<RichLinkDialog> dialog_;
    UrlOpener opener_;
};

}  // namespace vevu

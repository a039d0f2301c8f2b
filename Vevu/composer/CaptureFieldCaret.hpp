// The capture field's caret in the palette's accent colour. Qt's text views
// draw their caret in the text colour, so the field hides Qt's (width 0) and
// paints this one over its text: a bar two points wide that blinks at the
// desktop's cursor flash time, shown again at once whenever the caret moves,
// and only while the field has the focus and no selection.
#pragma once

#include <QBasicTimer>
#include <QObject>

class QPainter;
class QPlainTextEdit;

namespace vevu {

class CaptureFieldCaret final : public QObject {
public:
    static constexpr int width = 2;

    explicit CaptureFieldCaret(QPlainTextEdit& edit);

    // Paints the caret on the edit's viewport when it is to be seen now.
    void paint(QPainter& painter) const;
    [[nodiscard]] bool isShownNow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void restartBlink();
    void stopBlink();

    QPlainTextEdit& edit_;
    QBasicTimer blink_;
    bool lit_ = true;
};

}  // namespace vevu

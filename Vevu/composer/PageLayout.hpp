// Lays one item out as a page when switched on: at most 680 points wide and
// as high as offered, 28 points in from the sides and 20 from the top and
// bottom, centred in what the layout is given. Switched off, the item takes
// the whole rectangle. The capture composer puts it around its column and
// switches it on when the composer fills a window.
#pragma once

#include <QLayout>

namespace vevu {

class PageLayout : public QLayout {
public:
    static constexpr int pageWidth = 680;
    static constexpr int sidePadding = 28;
    static constexpr int endPadding = 20;

    explicit PageLayout(bool on, QWidget* parent = nullptr);
    ~PageLayout() override;
    PageLayout(const PageLayout&) = delete;
    PageLayout& operator=(const PageLayout&) = delete;

    // Where the item goes in `offered`.
    [[nodiscard]] static QRect contentRect(const QRect& offered, bool on);

    void setOn(bool on);
    [[nodiscard]] bool isOn() const { return on_; }

    // Holds one item; a second replaces nothing and is refused.
    void addItem(QLayoutItem* item) override;
    [[nodiscard]] int count() const override;
    [[nodiscard]] QLayoutItem* itemAt(int index) const override;
    [[nodiscard]] QLayoutItem* takeAt(int index) override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    [[nodiscard]] QSize padded(QSize size) const;

    bool on_;
    QLayoutItem* item_ = nullptr;
};

}  // namespace vevu

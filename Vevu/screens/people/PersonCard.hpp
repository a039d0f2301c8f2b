// One person in the people list: a card-shaped button holding, in a row, the
// selection mark (in selection mode only: a filled tick when selected, an
// empty circle when not), the person's photo at 32 points, the name over one
// line of company and first e-mail address, and the number of thoughts
// naming the person ("1 vevu", "3 vevus") at the trailing edge.
//
// The whole card takes the click, Space and Return: in selection mode they
// run the toggle the list gives (the card never flips itself: it shows the
// mark the list sets); otherwise they open the person's page in the main
// window. Assistive technology reads the card as one button named by the
// name and the count, checkable in selection mode.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "people/VaultPerson.hpp"

namespace vevu {

class PersonPhoto;
class SymbolView;
class TextLabel;

class PersonCard : public QAbstractButton {
public:
    static constexpr int padding = 12;
    static constexpr int spacing = 12;
    static constexpr double photoSize = 32;
    // A very long name is cut after this many lines.
    static constexpr int nameLines = 3;

    PersonCard(AppModel& model, QWidget* parent = nullptr);

    // `selected` is none outside selection mode; `toggle` flips the person's
    // membership in the list's selection.
    void setPerson(const VaultPerson& person, std::size_t count, std::optional<bool> selected,
                   std::function<void()> toggle);

    [[nodiscard]] const std::string& personId() const { return personId_; }
    [[nodiscard]] std::optional<bool> selected() const { return selected_; }
    [[nodiscard]] PersonPhoto& photo() const { return *photo_; }
    [[nodiscard]] TextLabel& nameLabel() const { return *name_; }
    [[nodiscard]] TextLabel& detailLabel() const { return *detail_; }
    [[nodiscard]] TextLabel& countLabel() const { return *count_; }
    // The mark shown now: "checkmark.circle.fill", "circle", or empty
    // outside selection mode.
    [[nodiscard]] QString markSymbol() const;

    // What a click does.
    void activate();

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The list decides the mark: a click never flips it here.
    void nextCheckState() override {}

private:
    [[nodiscard]] QPixmap chrome() const;

    AppModel& model_;
    std::string personId_;
    std::optional<bool> selected_;
    std::function<void()> toggle_;
    SymbolView* ticked_;
    SymbolView* unticked_;
    PersonPhoto* photo_;
    TextLabel* name_;
    TextLabel* detail_;
    TextLabel* count_;
};

}  // namespace vevu

// The active awaits that wait on one person, on the person's page under the
// header: "Waiting on Mia" with the count, then one await card each, in
// check-on order. With no such await it shows nothing at all. It follows
// the model's todos, people, events and open todo, and the start of every
// minute; a redraw never closes an open menu or moves the focus.
#pragma once

#include <QWidget>

#include <map>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"

class QVBoxLayout;

namespace vevu {

class AwaitCard;
class SectionHeading;

class PersonAwaits : public QWidget {
public:
    static constexpr int spacing = 8;

    PersonAwaits(AppModel& model, const VaultPerson& person, QWidget* parent = nullptr);
    ~PersonAwaits() override;

    [[nodiscard]] const std::string& personId() const { return person_.id; }
    [[nodiscard]] SectionHeading& heading() const { return *heading_; }
    // The cards shown, in order.
    [[nodiscard]] std::vector<AwaitCard*> cards() const;

    // "Mia" of "  Mia Chen": the name trimmed of spaces, its first word; the
    // name as it is when no word remains.
    [[nodiscard]] static std::string firstName(const std::string& name);

    void redraw();

private:
    void showsNothing(bool nothing);

    AppModel& model_;
    VaultPerson person_;
    SectionHeading* heading_;
    QVBoxLayout* cardsLayout_;
    std::map<std::string, AwaitCard*> cards_;
    std::vector<std::string> order_;
    bool hiddenEmpty_ = false;
    ScreenRedraws redraws_;
};

}  // namespace vevu

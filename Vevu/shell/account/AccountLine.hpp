// Names the signed-in account by its e-mail address on the vault screens,
// after the "person.crop.circle" symbol, in the footnote style and the
// secondary colour. Without an account, or with an empty address, it is
// hidden and takes no room. It follows the model's account and changes only
// when it does.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "identity/VevuAccount.hpp"
#include "kit/ObserveOnMain.hpp"

namespace vevu {

class AppModel;
class MessageRow;

class AccountLine : public QWidget {
    Q_OBJECT

public:
    explicit AccountLine(AppModel& model, QWidget* parent = nullptr);
    ~AccountLine() override;

    // The address shown; empty while hidden.
    [[nodiscard]] QString email() const;

    static constexpr const char* symbol = "person.crop.circle";

protected:
    void changeEvent(QEvent* event) override;

private:
    void show(const std::optional<VevuAccount>& account);
    void applyVisibility();

    MessageRow* row_;
    bool present_ = false;
    std::vector<Observation> observations_;
};

}  // namespace vevu

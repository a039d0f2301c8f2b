#include "Vevu/screens/awaits/CheckAgainChoices.hpp"

#include "Vevu/screens/awaits/AwaitActions.hpp"
#include "kit/PlainText.hpp"

namespace vevu {

CheckAgainChoices::CheckAgainChoices(AppModel& model, std::string todoId, QWidget* parent) : QMenu(parent) {
    setTitle(title());
    for (const CheckAgainChoice choice : allCheckAgainChoices) {
        // The id is copied into each action, so the menu stays with that await; the model is held
        // by reference and must outlive it.
        addAction(mnemonicSafe(QString::fromUtf8(label(choice).data(), static_cast<qsizetype>(label(choice).size()))),
                  this, [&model, todoId, choice] { await_actions::checkAgain(model, todoId, choice); });
    }
}

QString CheckAgainChoices::title() { return QStringLiteral("Check again"); }

}  // namespace vevu

// One switch per personal brain, saying whether a connection may write it:
// on when the write list allows the brain (an absent list allows every
// brain). The switches are controlled: flipping one reports the brain and
// the state asked for, and shows it only once the owner builds the toggles
// again with the new list. With no brains, a line says there are none.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "mcp/HostedMCP.hpp"
#include "model/Brain.hpp"

namespace vevu {

class SwitchRow;

class WriteBrainToggles : public QWidget {
public:
    using Change = std::function<void(const std::string& brainId, bool on)>;

    static constexpr const char* emptyText = "No personal brains to write yet.";

    WriteBrainToggles(const std::vector<Brain>& brains, const HostedMCP::WriteList& selected, bool disabled,
                      Change change, QWidget* parent = nullptr);

    void setSwitchesDisabled(bool disabled);

    // The rows in the order of the brains given.
    [[nodiscard]] const std::vector<SwitchRow*>& rows() const { return rows_; }

private:
    std::vector<SwitchRow*> rows_;
};

}  // namespace vevu

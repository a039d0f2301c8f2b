// One connection in the hosted-MCP form's list: its label ("Connection"
// when it has none) over the day it was made, and whether it may write. The
// whole row is one button that opens the connection's page.
#pragma once

#include <QAbstractButton>

#include "kit/CardClock.hpp"
#include "mcp/MCPRecords.hpp"

namespace vevu {

class TextLabel;

class ConnectionRow : public QAbstractButton {
public:
    ConnectionRow(const MCPToken& token, const CardMoment& moment, QWidget* parent = nullptr);

    [[nodiscard]] static QString title(const MCPToken& token);
    // The day in the locale's abbreviated style, without a time.
    [[nodiscard]] static QString day(const MCPToken& token, const CardMoment& moment);
    // "Write" only when canWrite is true.
    [[nodiscard]] static QString access(const MCPToken& token);

    [[nodiscard]] TextLabel& titleLabel() const { return *title_; }
    [[nodiscard]] TextLabel& dayLabel() const { return *day_; }
    [[nodiscard]] TextLabel& accessLabel() const { return *access_; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextLabel* title_;
    TextLabel* day_;
    TextLabel* access_;
};

}  // namespace vevu

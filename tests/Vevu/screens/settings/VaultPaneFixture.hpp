// The vault pane's tests: a screen test whose vault can be the one of a known
// passphrase and recovery code (tests/Vevu/model/VaultKeysFixture.hpp),
// written to the service as another device would and pulled, so that the
// passphrase change and the recovery kit work for real.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "Vevu/screens/settings/VaultSettingsPane.hpp"
#include "forms/IconLabel.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/model/VaultKeysFixture.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"

namespace vevu::fixtures {

class VaultPaneTest : public ScreenTest {
protected:
    // The account's vault becomes knownVault() (without its sealed kit when
    // `withKit` is false), this computer unlocked with its key.
    void useKnownVault(bool withKit = true) {
        VaultConfigV2 config = knownVault().config;
        if (!withKit) config.recoveryKitWrap.reset();
        useVault(config, knownVault().dek);
    }
    // The account's vault becomes the one of that configuration, this
    // computer unlocked with its key.
    void useVault(const VaultConfigV2& config, const crypto::SymmetricKey& key) {
        const JSONValue record(
            JSONObject{{"collection", JSONValue("vault")}, {"id", JSONValue("vault")}, {"payload", config.toJSON()}});
        (void)fake().control("POST", "/_fake/records/" + account().accountId,
                             JSONValue(JSONObject{{"records", JSONValue(JSONArray{record})}}));
        model().dek.set(key);
        (void)runtime().run(model().syncRecords(false));
        ASSERT_EQ(model().vaultConfig.get(), config);
        settle();
    }

    [[nodiscard]] static QString knownCode() {
        const crypto::SecretString code = knownRecoveryCode();
        return QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size()));
    }

    // Whether any label of any window holds the text, shown or not.
    [[nodiscard]] static bool heldAnywhere(const QString& text) {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (textOf(*widget).contains(text)) return true;
        }
        return false;
    }
    // The texts of the labels below the root that the user sees.
    [[nodiscard]] static QStringList visibleTexts(QWidget& root) {
        QStringList texts;
        for (QWidget* widget : root.findChildren<QWidget*>()) {
            if (widget->isVisibleTo(&root) && !textOf(*widget).isEmpty()) texts.append(textOf(*widget));
        }
        return texts;
    }

    // The text a label of any of the kinds the screens use shows.
    [[nodiscard]] static QString textOf(QWidget& widget) {
        if (const auto* label = qobject_cast<QLabel*>(&widget)) return label->text();
        if (const auto* label = qobject_cast<TextLabel*>(&widget)) return label->text();
        if (const auto* label = dynamic_cast<IconLabel*>(&widget)) return label->text();
        return {};
    }

    // The value assistive technology reads after a widget's name.
    [[nodiscard]] static QString accessibleValue(QWidget& widget) {
        QAccessibleInterface* facts = QAccessible::queryAccessibleInterface(&widget);
        return facts != nullptr ? facts->text(QAccessible::Value) : QString();
    }
};

}  // namespace vevu::fixtures

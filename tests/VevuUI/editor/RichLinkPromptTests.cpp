#include "editor/RichLinkPrompt.hpp"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditorFixture.hpp"
#include "LinkedNote.hpp"
#include "editor/RichLinkDialog.hpp"
#include "editor/RichTextController.hpp"

using namespace vevu;
using fixtures::afterNow;
using fixtures::linkedNote;
using fixtures::mailRun;
using fixtures::siteHref;
using fixtures::siteRun;

namespace {

// An editor with its prompt, whose opener only records what it was given.
class LinkPrompt : public fixtures::EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        prompt = new RichLinkPrompt(*view, controller);
        prompt->setUrlOpener([this](const QUrl& url) { opened.push_back(url.toString(QUrl::FullyEncoded)); });
        load(linkedNote);
    }

    // The link command with the caret or selection there.
    void draftAt(TextRange selection) {
        selectRange(static_cast<int>(selection.location), static_cast<int>(selection.length));
        controller.perform(RichAction::link());
    }

    [[nodiscard]] RichLinkDialog& shown() const {
        RichLinkDialog* dialog = prompt->shownDialog();
        if (dialog == nullptr) throw std::logic_error("the prompt is not shown");
        return *dialog;
    }

    void typeInField(const QString& typed) const {
        shown().field().clear();
        QTest::keyClicks(&shown().field(), typed);
    }

    // The shown buttons, left to right.
    [[nodiscard]] std::vector<QString> shownButtons() const {
        std::vector<std::pair<int, QString>> placed;
        for (QPushButton* button : shown().findChildren<QPushButton*>()) {
            if (button->isVisibleTo(&shown())) placed.emplace_back(button->x(), button->text());
        }
        std::sort(placed.begin(), placed.end());
        std::vector<QString> texts;
        for (const auto& [x, text] : placed) texts.push_back(text);
        return texts;
    }

    [[nodiscard]] std::optional<std::string> linkAt(std::size_t position) const {
        const std::string* link = controller.text().stringAttribute(AttributeKey::link, position);
        return link ? std::optional<std::string>(*link) : std::nullopt;
    }

    RichLinkPrompt* prompt = nullptr;
    std::vector<QString> opened;
};

TEST_F(LinkPrompt, AddingALinkShowsSaveAndCancelOnly) {
    EXPECT_EQ(prompt->shownDialog(), nullptr);
    draftAt({0, 3});
    RichLinkDialog& dialog = shown();
    EXPECT_EQ(dialog.windowTitle(), "Add link");
    EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
    EXPECT_TRUE(dialog.field().text().isEmpty());
    EXPECT_EQ(dialog.field().placeholderText(), "https://");
    EXPECT_TRUE(dialog.field().inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
    EXPECT_EQ(shownButtons(), (std::vector<QString>{"Save", "Cancel"}));
}

TEST_F(LinkPrompt, EditingALinkShowsItsAddressAndEveryButton) {
    draftAt({6, 0});
    EXPECT_EQ(shown().windowTitle(), "Edit link");
    EXPECT_EQ(shown().field().text().toStdString(), siteHref);
    EXPECT_EQ(shownButtons(), (std::vector<QString>{"Save", "Open", "Remove link", "Cancel"}));
}

enum class Ending { save, returnKey, removeLink, cancel, escape, closeWindow };

struct EndingCase {
    const char* name;
    Ending ending;
    std::optional<std::string> stored;  // the link over the whole run after
};

// Save and Return link the whole run to what is typed, Remove link unlinks
// it, and Cancel, Escape and closing the window change nothing. Every way
// drops the draft and closes the prompt.
TEST_F(LinkPrompt, EachWayOutActsOnTheTextAndDropsTheDraft) {
    const std::vector<EndingCase> cases = {
        {"save", Ending::save, "https://example.com/a"},
        {"return", Ending::returnKey, "https://example.com/a"},
        {"remove link", Ending::removeLink, std::nullopt},
        {"cancel", Ending::cancel, siteHref},
        {"escape", Ending::escape, siteHref},
        {"closing the window", Ending::closeWindow, siteHref},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        load(linkedNote);
        edits.clear();
        const std::int64_t revision = controller.revision();
        draftAt({6, 0});
        typeInField(QStringLiteral("example.com/a"));
        switch (c.ending) {
            case Ending::save: QTest::mouseClick(&shown().saveButton(), Qt::LeftButton); break;
            case Ending::returnKey: QTest::keyClick(&shown().field(), Qt::Key_Return); break;
            case Ending::removeLink: QTest::mouseClick(&shown().removeButton(), Qt::LeftButton); break;
            case Ending::cancel: QTest::mouseClick(&shown().cancelButton(), Qt::LeftButton); break;
            case Ending::escape: QTest::keyClick(&shown().field(), Qt::Key_Escape); break;
            case Ending::closeWindow: shown().close(); break;
        }
        EXPECT_EQ(prompt->shownDialog(), nullptr);
        EXPECT_FALSE(controller.linkDraft());
        EXPECT_EQ(text(), u"see the site now\nmail me");
        for (std::size_t at = siteRun.location; at < siteRun.end(); ++at) EXPECT_EQ(linkAt(at), c.stored) << at;
        EXPECT_EQ(linkAt(mailRun.location), "mailto:me@vevu.app");
        const bool relinked = c.stored != siteHref;
        EXPECT_EQ(controller.revision(), revision + (relinked ? 1 : 0));
        EXPECT_TRUE(opened.empty());
        expectInStep();
    }
}

TEST_F(LinkPrompt, SavingAtACaretOutsideALinkInsertsTheAddress) {
    draftAt({afterNow, 0});
    typeInField(QStringLiteral("vevu.app"));
    QTest::mouseClick(&shown().saveButton(), Qt::LeftButton);
    EXPECT_EQ(text(), u"see the site nowvevu.app\nmail me");
    EXPECT_EQ(linkAt(afterNow), "https://vevu.app");
    EXPECT_EQ(prompt->shownDialog(), nullptr);
}

struct OpenCase {
    const char* typed;
    std::optional<QString> opened;
};

// Open hands the address as typed to the opener only for web, mail and
// phone addresses; either way the prompt closes and the stored link stays.
TEST_F(LinkPrompt, OpenReachesTheOpenerOnlyForSafeSchemes) {
    const std::vector<OpenCase> cases = {
        {"https://vevu.app/a?b=1", "https://vevu.app/a?b=1"},
        {"HTTP://vevu.app", "http://vevu.app"},
        {"vevu.app/notes", "https://vevu.app/notes"},
        {"mailto:me@vevu.app", "mailto:me@vevu.app"},
        {"tel:+15551234567", "tel:+15551234567"},
        {"file:///etc/passwd", std::nullopt},
        {"FILE:///home", std::nullopt},
        {"vevu-tool://run?x=1", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"smb://host/share", std::nullopt},
        {"localhost:8080", std::nullopt},
        // No URL: a space, a stray "%", and untrimmed text.
        {"https://exa mple.com", std::nullopt},
        {"https://vevu.app/%zz", std::nullopt},
        {" vevu.app", std::nullopt},
        // A web address without a host.
        {"", std::nullopt},
        {"https:///path", std::nullopt},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.typed);
        opened.clear();
        draftAt({6, 0});
        typeInField(QString::fromUtf8(c.typed));
        QTest::mouseClick(&shown().openButton(), Qt::LeftButton);
        EXPECT_EQ(opened, c.opened ? std::vector<QString>{*c.opened} : std::vector<QString>{});
        EXPECT_EQ(prompt->shownDialog(), nullptr);
        EXPECT_FALSE(controller.linkDraft());
        EXPECT_EQ(linkAt(siteRun.location), siteHref);
    }
}

// The field takes a draft's address only when the draft changes: what the
// user types survives the controller's other reports, a closed prompt keeps
// the last text, and every new draft brings its own.
TEST_F(LinkPrompt, EachDraftFillsTheFieldWithItsOwnAddress) {
    draftAt({6, 0});
    draftAt({23, 0});
    EXPECT_EQ(shown().field().text(), "mailto:me@vevu.app");
    EXPECT_EQ(shown().windowTitle(), "Edit link");
    draftAt({0, 2});
    EXPECT_EQ(shown().field().text(), "");
    EXPECT_EQ(shown().windowTitle(), "Add link");
    EXPECT_EQ(shownButtons(), (std::vector<QString>{"Save", "Cancel"}));

    typeInField(QStringLiteral("typed.example"));
    controller.perform(RichAction::markAction(RichMark::bold));
    EXPECT_EQ(shown().field().text(), "typed.example");

    controller.setLinkDraft(std::nullopt);
    EXPECT_EQ(prompt->shownDialog(), nullptr);
    draftAt({6, 0});
    EXPECT_EQ(shown().field().text().toStdString(), siteHref);
}

TEST_F(LinkPrompt, ALinkOfAHundredThousandCharactersIsShownSavedAndOpened) {
    const std::string longHref = "https://vevu.app/" + std::string(100'000, 'a');
    load(fixtures::linkedNoteWithSiteLink(longHref));
    draftAt({6, 0});
    EXPECT_EQ(shown().field().text().size(), static_cast<qsizetype>(longHref.size()));
    QTest::mouseClick(&shown().saveButton(), Qt::LeftButton);
    EXPECT_TRUE(linkAt(siteRun.location) == longHref);

    draftAt({6, 0});
    QTest::mouseClick(&shown().openButton(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_TRUE(opened.front().toStdString() == longHref);
}

// The controller going while the prompt is open closes it; nothing is left
// to commit to.
TEST_F(LinkPrompt, ClosesWhenTheControllerGoes) {
    auto owned = std::make_unique<RichTextController>();
    auto host = std::make_unique<RichTextView>(*owned);
    auto* own = new RichLinkPrompt(*host, *owned);
    own->setUrlOpener([this](const QUrl& url) { opened.push_back(url.toString()); });
    owned->load(TipTapDoc::fromJSONText(linkedNote));
    ASSERT_TRUE(fixtures::showAndWait(*host));
    owned->perform(RichAction::link());
    ASSERT_NE(own->shownDialog(), nullptr);
    owned.reset();
    EXPECT_EQ(own->shownDialog(), nullptr);
    host.reset();
    EXPECT_TRUE(opened.empty());
}

// The editor going while the prompt is open takes the prompt and its dialog
// with it and drops the draft; the controller keeps its text.
TEST_F(LinkPrompt, TheEditorGoingTakesThePromptAndDropsTheDraft) {
    draftAt({6, 0});
    QPointer<RichLinkDialog> dialog = &shown();
    QPointer<RichLinkPrompt> gone = prompt;
    const TipTapDoc before = controller.document();
    view.reset();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(controller.linkDraft());
    EXPECT_EQ(controller.document(), before);
}

}  // namespace

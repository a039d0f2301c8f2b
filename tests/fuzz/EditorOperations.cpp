// The editing engine driven by a script of keystrokes and commands, read from
// the input a byte or two at a time, the way the editor view drives it. After
// every step the selection lies inside the text, the repair pass leaves the
// editor's conventions in place, and a second repair pass changes nothing.
// The same script runs twice in step, once with repair passes over the whole
// text and once with passes that look only around the changes, as the view
// runs them; both must leave the same text, selection and typing attributes.
#include <array>
#include <optional>
#include <string>

#include "EditorTestText.hpp"
#include "EditorViewDriver.hpp"
#include "FuzzSupport.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/editor/RichEditor.hpp"

using namespace vevu;

namespace {

// Characters that fire typing rules, line ends of every kind, a line break,
// the object character, and letters outside the basic plane.
constexpr std::u16string_view kKeys = u"ab -*#>1.`_~+[]\n\r\u2028\u2029\uFFFC\u00e9";

class Session : fixtures::editor::EditorViewDriver {
public:
    Session(fuzz::ByteReader& script, bool keepsUnsettled) : EditorViewDriver(keepsUnsettled), script_(script) {}

    [[nodiscard]] bool sameState(const Session& other) const {
        return text_ == other.text_ && selection_ == other.selection_ && typing_ == other.typing_;
    }

    void step() {
        switch (script_.below(16)) {
            case 0: select(); break;
            case 1: pressReturn(); break;
            case 2: pressBackspace(); break;
            case 3:
                apply([this](RichEditor& e) {
                    e.toggle(RichMark::allCases[script_.below(RichMark::allCases.size())]);
                    return true;
                });
                break;
            case 4:
                apply([this](RichEditor& e) {
                    e.toggle(blockChoice());
                    return true;
                });
                break;
            case 5: apply([](RichEditor& e) { return e.indent(); }); break;
            case 6: apply([](RichEditor& e) { return e.outdent(); }); break;
            case 7:
                apply([](RichEditor& e) {
                    e.insertRule();
                    return true;
                });
                break;
            case 8:
                apply([this](RichEditor& e) {
                    e.setLink(link());
                    return true;
                });
                break;
            case 9: paste(); break;
            case 10:
                apply([this](RichEditor& e) {
                    e.setBlocks(e.paragraphs(e.selection), [this](const RichBlock& b) { return transformed(b); });
                    return true;
                });
                break;
            default: typeKey(kKeys[script_.below(kKeys.size())]); break;
        }
    }

    void check() {
        fuzz::require(selection_.end() <= text_.length(), "the selection lies inside the text");
        AttributedText once = text_;
        RichEditor first(once, selection_, typing_);
        first.normalize();
        fuzz::require(first.selection.end() <= once.length(), "the selection lies inside the repaired text");
        fuzz::require(fixtures::editor::conventionFaults(once).empty(), "the repair pass restores the conventions");
        AttributedText twice = once;
        RichEditor second(twice, first.selection, typing_);
        second.normalize();
        fuzz::require(twice == once && second.selection == first.selection, "a second repair pass changes nothing");
    }

private:
    // Pasted text: any UTF-8 of the script, read as the view would.
    void paste() {
        const std::string pasted = script_.text(24);
        if (!text::isValidUtf8(pasted)) return;
        RichEditor editor = makeEditor();
        const std::u16string characters = text::toUtf16(pasted);
        typeDefault(editor, characters);
        keep(editor);
    }

    // A selection anywhere, past the end too: the view clamps nothing first.
    void select() {
        const std::size_t a = script_.below(text_.length() + 3);
        const std::size_t b = script_.below(4) == 0 ? a + script_.below(8) : a;
        selection_ = {a, b - a};
        RichEditor editor(text_, selection_, typing_);
        editor.refreshTyping(false);
        typing_ = editor.typing;
        selection_ = editor.selection.clamped(text_.length());
    }

    RichBlockChoice blockChoice() {
        switch (script_.below(5)) {
            case 0: return RichBlockChoice::heading(static_cast<std::int64_t>(script_.below(3)) + 1);
            case 1: return RichBlockChoice::bulletList();
            case 2: return RichBlockChoice::orderedList();
            case 3: return RichBlockChoice::quote();
            default: return RichBlockChoice::codeBlock();
        }
    }

    std::optional<std::string> link() {
        switch (script_.below(3)) {
            case 0: return std::nullopt;
            case 1: return " x.y ";
            default: return script_.text(12);
        }
    }

    RichBlock transformed(const RichBlock& block) {
        switch (script_.below(3)) {
            case 0: return RichBlock{};
            case 1: return block;
            default: return RichBlock::fromEncoded(std::optional<std::string_view>(script_.text(40)));
        }
    }

    fuzz::ByteReader& script_;
};

constexpr int kMaxSteps = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    fuzz::ByteReader wholeScript(data, size);
    fuzz::ByteReader aroundScript(data, size);
    Session whole(wholeScript, false);
    Session around(aroundScript, true);
    for (int step = 0; step < kMaxSteps && !wholeScript.empty(); ++step) {
        whole.step();
        around.step();
        whole.check();
        fuzz::require(around.sameState(whole), "repairing around the changes leaves what repairing everything does");
    }
    return 0;
}

// The desktop portal's global shortcuts, as a test stands them up on a
// private session bus: it owns org.freedesktop.portal.Desktop, answers
// CreateSession, ListShortcuts and BindShortcuts with Response signals on
// the request paths the portal documents (before or after the call's reply),
// keeps the calls it got, can refuse each step or lack the interface, and
// presses, releases and closes on the test's word.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "VevuUI/kit/QtMainExecutor.hpp"
#include "platform/dbus/SessionBus.hpp"

namespace vevu::fixtures {

// Plays the portal's half of the conversation over its own bus connection. Method calls on the
// portal object arrive in answer(), which notes them in calls, remembers the caller in client_ and
// replies with a request path, while the outcome travels apart from the reply as a Response signal
// on that path. CreateSession sets session_, and press(), release() and closeSession() speak about
// that session to client_, so they mean something only once a client has made one.
class FakeShortcutsPortal {
public:
    // The defaults are a portal that grants everything to a client it has never seen: shortcuts
    // offered, nothing bound yet, each Response sent after its reply.
    struct Setup {
        bool globalShortcuts = true;      // declares org.freedesktop.portal.GlobalShortcuts
        bool hostRegistry = false;        // declares org.freedesktop.host.portal.Registry
        bool answerBeforeReply = false;   // the Response goes out before the call's reply
        // A granted BindShortcuts sets this too, so a later ListShortcuts on the same fake lists
        // the shortcut.
        bool captureBound = false;        // the desktop kept "capture" from an earlier run
        std::uint32_t sessionAnswer = 0;  // 0 granted, 1 cancelled, 2 refused
        std::uint32_t bindAnswer = 0;
    };

    FakeShortcutsPortal(const std::string& address, Setup given)
        : setup(given), bus_(std::make_unique<dbus::SessionBus>(qtMainExecutor(), address)) {
        // Exported before the name is requested, so a client that finds the name owned finds the
        // object behind it. The XML is built here, once, from a setup that is already initialised.
        object_ = bus_->exportObject("/org/freedesktop/portal/desktop", introspection(),
                                     [this](const dbus::MethodInvocation& call) { answer(call); });
        // Two fakes cannot hold the name on one bus: the earlier one has to quit() or be destroyed
        // first.
        if (!bus_->requestName("org.freedesktop.portal.Desktop")) throw std::runtime_error("portal name taken");
        bus_->settle();
    }

    // What the portal was asked, in order: "Register vevu", "CreateSession",
    // "ListShortcuts", "BindShortcuts capture CTRL+ALT+space <description>",
    // "Close".
    std::vector<std::string> calls;
    // The answers are read as each call comes in, so a test may change them while the portal runs.
    // The two interface flags are read only in the constructor, and changing them later has no
    // effect.
    Setup setup;

    [[nodiscard]] std::size_t count(const std::string& prefix) const {
        std::size_t found = 0;
        // Looking from position 0 backwards, rfind can match only at the start, so "BindShortcuts"
        // also counts the entries that go on with an id and a trigger.
        for (const std::string& call : calls) found += call.rfind(prefix, 0) == 0 ? 1U : 0U;
        return found;
    }

    // The shortcut pressed (Activated) or released (Deactivated) on the
    // client's last session.
    void press(const std::string& id = "capture") { shortcutSignal("Activated", id, session_); }
    void release(const std::string& id = "capture") { shortcutSignal("Deactivated", id, session_); }
    // Still sent to client_, but naming a session the caller picks: only the signal's first
    // argument tells the client it is not its own.
    void pressOnSession(const std::string& session) { shortcutSignal("Activated", "capture", session); }
    // The portal ends the session (Closed).
    void closeSession() {
        (void)bus_->emitSignal(
            {session_, "org.freedesktop.portal.Session", "Closed", {dbus::Value::dictionary("s", "v", {})}, {}},
            client_);
        bus_->flush();
    }
    // The portal goes away: its name and objects with it.
    void quit() {
        sessionObject_.cancel();
        object_.cancel();
        // The connection stays open, so a client sees the name lose its owner and not the bus end,
        // and another fake can then take the name.
        bus_->releaseName("org.freedesktop.portal.Desktop");
    }

    // Empty until the first CreateSession. It is set even when that session is refused, and it
    // stays after the session is closed.
    [[nodiscard]] const std::string& session() const { return session_; }
    [[nodiscard]] bool connected() const { return bus_->isConnected(); }

private:
    // With globalShortcuts off the object still exists and describes OpenURI, which makes "a
    // portal without shortcuts" a different case from "no portal".
    [[nodiscard]] std::string introspection() const {
        std::string xml = "<node>";
        if (setup.globalShortcuts) {
            xml += R"xml(<interface name="org.freedesktop.portal.GlobalShortcuts">
              <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
              <method name="BindShortcuts"><arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/>
                <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
              <method name="ListShortcuts"><arg type="o" direction="in"/><arg type="a{sv}" direction="in"/>
                <arg type="o" direction="out"/></method>
              <property name="version" type="u" access="read"/></interface>)xml";
        }
        if (setup.hostRegistry) {
            xml += R"xml(<interface name="org.freedesktop.host.portal.Registry">
              <method name="Register"><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/></method>
              </interface>)xml";
        }
        // Some interface the desktop always offers.
        xml += R"xml(<interface name="org.freedesktop.portal.OpenURI">
              <method name="OpenURI"><arg type="s" direction="in"/><arg type="s" direction="in"/>
                <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method></interface>)xml";
        return xml + "</node>";
    }

    // ":1.42" -> "1_42", as the portal documents its object paths.
    static std::string element(std::string sender) {
        sender.erase(0, 1);
        // An object path element may hold only letters, digits and underscores, so each dot has to
        // go.
        for (char& c : sender) c = c == '.' ? '_' : c;
        return sender;
    }

    // Values in an a{sv} dictionary sit inside a variant, hence the inner() step. A missing key, a
    // value that is no variant and one that is no string all give "".
    static std::string option(const dbus::Value& options, const std::string& key) {
        const dbus::Value* found = options.find(key);
        return found != nullptr && found->inner() != nullptr ? found->inner()->as<std::string>().value_or("") : "";
    }

    // The reverse of option(): callers pass plain values and each is wrapped in a variant here. No
    // entries give an empty a{sv}.
    static dbus::Value results(std::vector<std::pair<std::string, dbus::Value>> entries) {
        std::vector<std::pair<dbus::Value, dbus::Value>> dictionary;
        for (auto& [key, value] : entries) {
            dictionary.emplace_back(dbus::Value::string(key), dbus::Value::variant(std::move(value)));
        }
        return dbus::Value::dictionary("s", "v", std::move(dictionary));
    }

    [[nodiscard]] dbus::Value shortcutList() const {
        std::vector<dbus::Value> shortcuts;
        if (setup.captureBound) {
            shortcuts.push_back(
                dbus::Value::structure({dbus::Value::string("capture"),
                                        results({{"description", dbus::Value::string("Capture")},
                                                 {"trigger_description", dbus::Value::string("Ctrl+Alt+Space")}})}));
        }
        // The element type is spelled out because an empty list has no element to take it from.
        return dbus::Value::array("(sa{sv})", std::move(shortcuts));
    }

    void answer(const dbus::MethodInvocation& call) {
        const std::string& member = call.member();
        const std::vector<dbus::Value>& arguments = call.arguments();
        if (member == "Register") {
            calls.push_back("Register " + arguments[0].as<std::string>().value_or(""));
            call.reply({});
            return;
        }
        // Neither Register nor this call gets a Response, so both leave before client_ changes.
        if (member == "OpenURI") return call.fail("org.freedesktop.portal.Error.NotAllowed", "no");
        client_ = call.sender();
        // The options are the last argument of all three remaining methods. The caller picks the
        // token, so it can work out the request path before it calls: ":1.42" with token "t" gives
        // ".../request/1_42/t".
        const std::string token = option(arguments.back(), "handle_token");
        const std::string request = "/org/freedesktop/portal/desktop/request/" + element(call.sender()) + "/" + token;
        std::uint32_t code = 0;
        dbus::Value answers = results({});
        if (member == "CreateSession") {
            calls.emplace_back("CreateSession");
            code = setup.sessionAnswer;
            session_ = "/org/freedesktop/portal/desktop/session/" + element(call.sender()) + "/" +
                       option(arguments[0], "session_handle_token");
            if (code == 0) {
                // Only a granted session gets an object that can be closed; a refused one is just
                // a path in session_.
                sessionObject_ = bus_->exportObject(
                    session_,
                    R"xml(<node><interface name="org.freedesktop.portal.Session"><method name="Close"/></interface></node>)xml",
                    [this](const dbus::MethodInvocation& close) {
                        // Close is noted and answered, nothing more: session_ stays, so a test can
                        // still press on a session its client has closed.
                        calls.emplace_back("Close");
                        close.reply({});
                    });
                answers = results({{"session_handle", dbus::Value::string(session_)}});
            }
        } else if (member == "ListShortcuts") {
            calls.emplace_back("ListShortcuts");
            answers = results({{"shortcuts", shortcutList()}});
        } else if (member == "BindShortcuts") {
            const dbus::Value& shortcut = arguments[1].elements().at(0);
            calls.push_back("BindShortcuts " + shortcut.elements()[0].as<std::string>().value_or("") + " " +
                            option(shortcut.elements()[1], "preferred_trigger") + " " +
                            option(shortcut.elements()[1], "description"));
            code = setup.bindAnswer;
            // Set before shortcutList() runs, so the answer already lists the new shortcut.
            if (code == 0) setup.captureBound = true;
            answers = results({{"shortcuts", shortcutList()}});
        }
        const dbus::Signal response{
            request, "org.freedesktop.portal.Request", "Response", {dbus::Value::uint32(code), answers}, {}};
        // Here the signal leaves ahead of the reply that names its path, so the client must
        // already be listening on the path it worked out.
        if (setup.answerBeforeReply) {
            (void)bus_->emitSignal(response, client_);
            bus_->flush();
        }
        call.reply({dbus::Value::objectPath(request)});
        if (!setup.answerBeforeReply) (void)bus_->emitSignal(response, client_);
        bus_->flush();
    }

    // The signal comes from the portal's object, not the session's; the session travels as the
    // first argument and the id as the second.
    void shortcutSignal(const std::string& member, const std::string& id, const std::string& session) {
        (void)bus_->emitSignal({"/org/freedesktop/portal/desktop",
                                "org.freedesktop.portal.GlobalShortcuts",
                                member,
                                {dbus::Value::objectPath(session), dbus::Value::string(id), dbus::Value::uint64(1),
                                 dbus::Value::dictionary("s", "v", {})},
                                {}},
                               client_);
        bus_->flush();
    }

    // Declared before the registrations, so it is destroyed after them.
    std::unique_ptr<dbus::SessionBus> bus_;
    dbus::Registration object_;
    dbus::Registration sessionObject_;
    std::string client_;
    std::string session_;
};

}  // namespace vevu::fixtures

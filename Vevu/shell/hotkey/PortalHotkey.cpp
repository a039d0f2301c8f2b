/*
 * Obtains the shortcut through a chain of asynchronous calls, each step starting the next from its
 * answer: introspect the portal, learn its owner, register the app where possible, create a
 * session, list its shortcuts and bind ours if it is absent. The stage goes from idle through
 * binding to bound or ended and decides what counts: refuse() acts while binding, lose() and
 * presses once bound. So a run reports at most one of refused and lost, and late answers to
 * requests are ignored. request() hides the portal's two-part way of answering.
 */
#include "Vevu/shell/hotkey/PortalHotkey.hpp"

#include <algorithm>
#include <utility>

#include "Vevu/shell/hotkey/PortalNames.hpp"

namespace vevu {
namespace {

using dbus::Value;

constexpr std::string_view kBusName = "org.freedesktop.DBus";
// The code in a Response that means the request was granted; any other value is treated as a
// refusal.
constexpr std::uint32_t kSuccess = 0;

std::string owned(std::string_view view) { return std::string(view); }

// Builds the a{sv} dictionary that portal methods take as options: each value is wrapped in a
// variant. The entries are taken by value, so their contents can be moved out.
Value options(PortalHotkey::OptionEntries entries) {
    std::vector<std::pair<Value, Value>> dictionary;
    for (auto& [key, value] : entries) dictionary.emplace_back(Value::string(key), Value::variant(std::move(value)));
    return Value::dictionary("s", "v", std::move(dictionary));
}

// A result of a Response: the value inside the variant under `key`.
const Value* result(const Value& results, std::string_view key) {
    // The pointer leads into the results and is valid no longer than they are; a missing key gives
    // null, which callers must check.
    const Value* found = results.find(key);
    return found != nullptr ? found->inner() : nullptr;
}

// The ids of a list of shortcuts (a(sa{sv})).
bool listsShortcut(const Value* shortcuts, std::string_view id) {
    // A Response without the list counts as a list without our shortcut, which leads on to binding
    // it.
    if (shortcuts == nullptr) return false;
    return std::ranges::any_of(shortcuts->elements(), [&](const Value& shortcut) {
        // The id is the first field of each entry. An entry with no fields is passed over, and a
        // first field that is not a string does not match.
        return !shortcut.elements().empty() && shortcut.elements().front().as<std::string>() == id;
    });
}

}  // namespace

PortalHotkey::PortalHotkey(std::unique_ptr<dbus::SessionBus> bus, HotkeyKey key, std::uint32_t modifiers, Events events,
                           std::chrono::milliseconds patience)
    : bus_(std::move(bus)), key_(key), modifiers_(modifiers), events_(std::move(events)) {
    patience_.setSingleShot(true);
    patience_.setInterval(patience);
    // One limit covers the whole chain rather than each step; it is not started again between
    // calls.
    QObject::connect(&patience_, &QTimer::timeout, [this] { refuse("the portal did not answer in time"); });
}

PortalHotkey::~PortalHotkey() {
    // A handle can be left after a refusal too, for example when binding was turned down, and that
    // session is closed here. lose() empties the handle, so a lost session is not.
    if (!sessionHandle_.empty() && bus_->isConnected()) {
        // Sent before the connection closes; nobody waits for the answer.
        bus_->call({.destination = owned(portal::service),
                    .path = sessionHandle_,
                    .interface = owned(portal::sessionInterface),
                    .member = "Close",
                    .arguments = {},
                    .replySignature = std::nullopt},
                   [](dbus::MethodReply) {});
        bus_->flush();
    }
}

void PortalHotkey::start() {
    // An object runs the chain once. After a refusal or a loss it stays ended, and another try
    // needs a new object.
    if (stage_ != Stage::idle) return;
    stage_ = Stage::binding;
    patience_.start();
    introspect();
}

dbus::MethodCall PortalHotkey::portalCall(std::string_view interface, std::string_view member,
                                          std::vector<Value> arguments) const {
    // The well-known name serves until the owner is learned. From then on calls go to the owner's
    // unique name, the same connection whose signals are listened to, so a restarted portal does
    // not receive calls meant for the old one.
    return {.destination = portalOwner_.empty() ? owned(portal::service) : portalOwner_,
            .path = owned(portal::objectPath),
            .interface = owned(interface),
            .member = owned(member),
            .arguments = std::move(arguments),
            .replySignature = std::nullopt};
}

void PortalHotkey::introspect() {
    // The bus starts the portal for this call when it is not running yet.
    dbus::MethodCall call = portalCall("org.freedesktop.DBus.Introspectable", "Introspect", {});
    call.replySignature = "(s)";
    bus_->call(call, [this](dbus::MethodReply reply) {
        if (!reply.ok()) return refuse("no desktop portal answers");
        const std::string xml = reply.values().front().as<std::string>().value_or("");
        // A portal that runs may still lack this interface, so its description is checked before
        // anything is asked of it.
        if (!portal::declaresInterface(xml, portal::shortcutsInterface)) {
            return refuse("the desktop portal offers no global shortcuts");
        }
        // The same description tells whether the app can register, so that call is made only where
        // the interface is declared.
        learnOwner(portal::declaresInterface(xml, portal::registryInterface));
    });
}

void PortalHotkey::learnOwner(bool registerAppFirst) {
    // Signals are taken from this connection only: another program cannot
    // press the key, or answer a request, in the portal's name.
    bus_->call({.destination = owned(kBusName),
                .path = "/org/freedesktop/DBus",
                .interface = owned(kBusName),
                .member = "GetNameOwner",
                .arguments = {Value::string(portal::service)},
                .replySignature = "(s)"},
               [this, registerAppFirst](dbus::MethodReply reply) {
                   if (!reply.ok()) return refuse("the desktop portal went away");
                   portalOwner_ = reply.values().front().as<std::string>().value_or("");
                   // Watched before the session is asked for, so that a portal restarting halfway
                   // through ends the attempt at once instead of using up the patience.
                   watchPortalOwner();
                   if (registerAppFirst) {
                       registerApp();
                   } else {
                       createSession();
                   }
               });
}

void PortalHotkey::watchPortalOwner() {
    // A portal that restarts has forgotten the session.
    ownerChanged_ = bus_->subscribe({.sender = owned(kBusName),
                                     .path = "/org/freedesktop/DBus",
                                     .interface = owned(kBusName),
                                     .member = "NameOwnerChanged"},
                                    [this](const dbus::Signal& signal) {
                                        const std::vector<Value>& names = signal.arguments;
                                        // The arguments are the name, its old owner and its new
                                        // one. Changes of other names are ignored, as is one that
                                        // leaves the known owner in place; an empty new owner,
                                        // when the portal exits, counts as gone.
                                        if (names.size() != 3 || names[0].as<std::string>() != portal::service ||
                                            names[2].as<std::string>() == portalOwner_) {
                                            return;
                                        }
                                        // The same event is a loss for a working shortcut and a
                                        // refusal before that; once the stage is ended, refuse()
                                        // does nothing.
                                        stage_ == Stage::bound ? lose("the desktop portal went away")
                                                               : refuse("the desktop portal went away");
                                    });
}

void PortalHotkey::registerApp() {
    // Newer portals refuse sessions of host apps that have not said who
    // they are. A refusal here shows in the session's answer.
    bus_->call(portalCall(portal::registryInterface, "Register", {Value::string(appId), options({})}),
               [this](const dbus::MethodReply&) { createSession(); });
}

void PortalHotkey::createSession() {
    // Both subscriptions exist before the session does, so no early press can slip past them;
    // activated() drops what comes before the shortcut is bound or belongs to another session.
    activated_ = bus_->subscribe({.sender = portalOwner_,
                                  .path = owned(portal::objectPath),
                                  .interface = owned(portal::shortcutsInterface),
                                  .member = "Activated"},
                                 [this](const dbus::Signal& signal) { activated(signal, true); });
    deactivated_ = bus_->subscribe({.sender = portalOwner_,
                                    .path = owned(portal::objectPath),
                                    .interface = owned(portal::shortcutsInterface),
                                    .member = "Deactivated"},
                                   [this](const dbus::Signal& signal) { activated(signal, false); });
    // This token names the session. request() adds a second one, which names the request itself.
    request("CreateSession", {}, {{"session_handle_token", Value::string(portal::nextToken())}},
            [this](std::uint32_t code, const Value& results) {
                const Value* handle = result(results, "session_handle");
                // Success without a readable handle is refused as well, since the later steps have
                // to name the session.
                if (code != kSuccess || handle == nullptr || !handle->as<std::string>()) {
                    return refuse("the portal refused the session");
                }
                // Stored first: watchSession() listens on this path, listShortcuts() sends it, and
                // the destructor closes the session by it.
                sessionHandle_ = *handle->as<std::string>();
                watchSession();
                listShortcuts();
            });
}

void PortalHotkey::watchSession() {
    closed_ = bus_->subscribe({.sender = portalOwner_,
                               .path = sessionHandle_,
                               .interface = owned(portal::sessionInterface),
                               .member = "Closed"},
                              [this](const dbus::Signal&) {
                                  stage_ == Stage::bound ? lose("the portal closed the session")
                                                         : refuse("the portal closed the session");
                              });
}

void PortalHotkey::listShortcuts() {
    request("ListShortcuts", {Value::objectPath(sessionHandle_)}, {}, [this](std::uint32_t code, const Value& results) {
        if (code != kSuccess) return refuse("the portal refused to list the shortcuts");
        // A session that already holds the shortcut needs no binding, which spares the user
        // another confirmation.
        if (listsShortcut(result(results, "shortcuts"), shortcutId)) {
            // The stage changes before bound() is called, because activated() accepts presses in
            // this stage alone.
            stage_ = Stage::bound;
            patience_.stop();
            return events_.bound();
        }
        bindShortcut();
    });
}

void PortalHotkey::bindShortcut() {
    // The desktop may ask the user to confirm: that takes as long as it
    // takes.
    patience_.stop();
    // The trigger is a preference: the desktop or the user may settle on other keys, and presses
    // are recognised by the shortcut's id, not by its keys.
    const Value shortcut =
        Value::structure({Value::string(shortcutId),
                          options({{"description", Value::string("Open the capture panel")},
                                   {"preferred_trigger", Value::string(portal::preferredTrigger(key_, modifiers_))}})});
    request("BindShortcuts",
            {Value::objectPath(sessionHandle_), Value::array("(sa{sv})", {shortcut}), Value::string("")}, {},
            [this](std::uint32_t code, const Value&) {
                // A user who turns the confirmation down ends up here too, and the centre then
                // goes on to its next way.
                if (code != kSuccess) return refuse("the portal refused the shortcut");
                stage_ = Stage::bound;
                events_.bound();
            });
}

// A portal method answers twice: its reply names a request object, and the result comes later as a
// Response signal from that object. onResponse gets the code and the results of that signal, while
// a failed call or a malformed signal goes to refuse(). One request runs at a time, since the
// listeners are kept in two shared members.
void PortalHotkey::request(std::string_view member, std::vector<Value> arguments, OptionEntries extraOptions,
                           ResponseHandler onResponse) {
    const std::string token = portal::nextToken();
    const std::string predicted = portal::requestPath(bus_->uniqueName(), token);
    auto handler = [this, onResponse = std::move(onResponse)](const dbus::Signal& signal) {
        // After a timeout or another refusal the answer no longer matters, and going on would
        // revive an ended run.
        if (stage_ != Stage::binding) return;
        // Both listeners are dropped before onResponse runs, because it may start the next
        // request, which stores its own listener in response_. Cancelling afterwards would silence
        // that one.
        response_.cancel();
        returnedResponse_.cancel();
        if (signal.arguments.size() != 2 || !signal.arguments[0].as<std::uint32_t>()) {
            return refuse("the portal answered in a form it does not use");
        }
        onResponse(*signal.arguments[0].as<std::uint32_t>(), signal.arguments[1]);
    };
    const auto listenOn = [this, handler](const std::string& path) {
        return bus_->subscribe(
            {.sender = portalOwner_, .path = path, .interface = owned(portal::requestInterface), .member = "Response"},
            handler);
    };
    // Listening starts before the call is sent; the Response could otherwise arrive before anyone
    // hears it.
    response_ = listenOn(predicted);

    // The token lets the portal use the predicted path. The options come last among the arguments,
    // so they are added after the caller's own.
    extraOptions.emplace_back("handle_token", Value::string(token));
    arguments.push_back(options(std::move(extraOptions)));
    dbus::MethodCall call = portalCall(portal::shortcutsInterface, member, std::move(arguments));
    call.replySignature = "(o)";
    bus_->call(call, [this, predicted, listenOn](dbus::MethodReply reply) {
        if (stage_ != Stage::binding) return;
        if (!reply.ok()) return refuse("the portal refused the request");
        // Portals older than the predicted paths answer on a path of their
        // own choosing.
        const std::string handle = reply.values().front().as<std::string>().value_or(predicted);
        // A second listener is added only for a different path and while the first still waits.
        // Whichever hears the answer cancels both.
        if (handle != predicted && response_.active()) returnedResponse_ = listenOn(handle);
    });
}

void PortalHotkey::activated(const dbus::Signal& signal, bool down) {
    // Checked for both directions, so the end of another shortcut cannot clear held_ in the middle
    // of our press.
    if (stage_ != Stage::bound || !isOurs(signal)) return;
    // A held shortcut is one press: only an activation after the last one
    // ended counts.
    if (!down) {
        held_ = false;
        return;
    }
    // Down, down, up, down gives two presses: the second signal finds held_ set, and the up clears
    // it for the fourth.
    if (held_) return;
    held_ = true;
    events_.pressed();
}

bool PortalHotkey::isOurs(const dbus::Signal& signal) const {
    // The portal sends these signals from one object for all sessions, so both the session and the
    // id must match. The size is checked first, as the two arguments are then read by index.
    return signal.arguments.size() >= 2 && signal.arguments[0].as<std::string>() == sessionHandle_ &&
           signal.arguments[1].as<std::string>() == shortcutId;
}

void PortalHotkey::refuse(std::string_view reason) {
    // The first reason wins: if the timeout has ended the run, a portal that then goes away is not
    // reported again.
    if (stage_ != Stage::binding) return;
    stage_ = Stage::ended;
    patience_.stop();
    events_.refused(reason);
}

void PortalHotkey::lose(std::string_view reason) {
    // A loss is reported only for a shortcut that was bound, and once, as the stage leaves bound
    // before the callback.
    if (stage_ != Stage::bound) return;
    stage_ = Stage::ended;
    // The portal has forgotten the session: nothing to close.
    sessionHandle_.clear();
    events_.lost(reason);
}

}  // namespace vevu

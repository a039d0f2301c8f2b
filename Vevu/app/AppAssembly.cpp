/*
 * Builds the app's model and the services it runs on, then starts and tears them down in a set
 * order. The endpoints come first, because the data folder, settings path, identity client, key
 * store, vault store and listener queue are derived from them. The constructor gathers the
 * services into one bundle, moves it into the model and puts the loopback listener on top. Nothing
 * is launched until start().
 */
#include "Vevu/app/AppAssembly.hpp"

#include <utility>

#include "Vevu/bridge/MainRuntime.hpp"
#include "Vevu/bridge/QtClipboard.hpp"
#include "Vevu/model/AppServices.hpp"
#include "Vevu/model/ports/AppDataFolder.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/services/audio/MicRecorder.hpp"
#include "Vevu/services/audio/RecordingPlayer.hpp"
#include "Vevu/services/intake/DesktopFileIntake.hpp"
#include "Vevu/services/listener/ListenerIngestHandOff.hpp"
#include "Vevu/services/listener/ListenerStore.hpp"
#include "Vevu/services/passkey/SecurityKeySignIn.hpp"
#include "Vevu/services/secrets/KeychainStore.hpp"
#include "Vevu/services/speech/MakeOnDeviceTranscriber.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "Vevu/shell/VevuPanel.hpp"

namespace vevu {
namespace {

LoopbackServerOptions listenerOptions(std::uint16_t port) {
    LoopbackServerOptions options;
    options.port = port;
    return options;
}

}  // namespace

// The program name in argv[0] is kept as the first element; an argc of 0 gives an empty list.
std::vector<std::string> AppAssembly::argumentsOf(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int index = 0; index < argc; ++index) arguments.emplace_back(argv[index]);
    return arguments;
}

// Members initialise in declaration order, whatever this list says: endpoints_ must stay declared
// before dataFolder_ and settings_, and clock_ before runtime_.
AppAssembly::AppAssembly(const std::vector<std::string>& arguments, Options options)
    : endpoints_(IdentityEndpoints::resolved(arguments, /*allowLocal=*/true)),
      dataFolder_(AppDataFolder::make(endpoints_)),
      settings_(SettingsFile::defaultPath(AppDataFolder::name(endpoints_))),
      transport_(std::make_shared<http::HttpTransport>()),
      reminders_(dataFolder_, settings_),
      runtime_(makeMainRuntime(clock_)) {
    // The model owns its hand-off, which needs the model: bound once it exists.
    auto handOff = std::make_unique<ListenerIngestHandOff>(transport_);
    // Taken before the moves below: they pass on ownership but leave the object at its address, so
    // bind() still reaches it.
    ListenerIngestHandOff& binding = *handOff;
    AppServices services{*runtime_,
                         settings_,
                         makeIdentityClient(endpoints_, transport_),
                         secrets::KeychainStore::forSession(endpoints_),
                         makeLocalVaultStore(endpoints_),
                         reminders_.scheduler(),
                         reminders_.center()};
    services.listenerQueue = ListenerStore::make(endpoints_);
    services.listenerHandOff = std::move(handOff);
    services.clipboard = std::make_unique<QtClipboard>();
    services.shell = &shell_;
    services.mic = audio::makeMicCapture(clock_, [this] { return permissions_.requestAccess(); });
    services.player = audio::makeAttachmentPlayer();
    services.transcriber = speech::makeOnDeviceTranscriber(*runtime_, permissions_);
    services.fileIntake = intake::makeDesktopFileIntake(*runtime_);
    // The panel is looked up at each call because it is made after the assembly.
    services.passkeySignIn =
        passkey::makeSecurityKeySignIn([]() -> const QWidget* { return VevuPanel::current.data(); });
    model_ = std::make_unique<AppModel>(std::move(services));
    binding.bind(*model_);
    listener_ = std::make_unique<LocalToolsListener>(*model_, *runtime_, listenerOptions(options.listenerPort));
}

// Left to member order, the model would go before runtime_, which is declared earlier, so the
// resets are spelled out.
AppAssembly::~AppAssembly() {
    listener_.reset();
    // The tasks still running (a quit's flush past its bound, say) use the
    // model: they go with the runtime, before the model does.
    runtime_.reset();
    model_.reset();
}

void AppAssembly::start() {
    listener_->start();
    // The task handle is dropped; bootstrap belongs to the runtime from here on.
    async::spawn(*runtime_, model_->bootstrap());
}

}  // namespace vevu

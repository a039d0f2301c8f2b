/*
 * Builds the identity client from endpoints and a transport taken over by move, asking
 * DeviceIdentity for the user agent and device name on each call.
 */
#include "Vevu/model/AppServices.hpp"

#include <utility>

#include "identity/DeviceIdentity.hpp"

namespace vevu {

std::unique_ptr<IdentityClient> makeIdentityClient(IdentityEndpoints endpoints,
                                                   std::shared_ptr<const http::HttpTransport> transport) {
    return std::make_unique<IdentityClient>(std::move(endpoints), std::nullopt, DeviceIdentity::currentUserAgent(),
                                            DeviceIdentity::deviceName(), std::move(transport));
}

}  // namespace vevu

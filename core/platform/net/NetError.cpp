#include "platform/net/NetError.hpp"

#include <cstring>

namespace vevu::net {
namespace {

const char* stepName(NetStep step) {
    switch (step) {
        case NetStep::createSocket: return "socket";
        case NetStep::setOption: return "socket option";
        case NetStep::bind: return "bind";
        case NetStep::listen: return "listen";
        case NetStep::localAddress: return "local address";
    }
    return "socket";
}

}  // namespace

NetError::NetError(NetStep step, int code)
    : std::runtime_error(std::string(stepName(step)) + ": " + describeSystemError(code)), step_(step), code_(code) {}

std::string NetError::description() const { return describeSystemError(code_); }

std::string describeSystemError(int code) {
    char buffer[256];
    // The GNU strerror_r: it answers a pointer to the text, which need not be
    // the buffer.
    return ::strerror_r(code, buffer, sizeof buffer);
}

}  // namespace vevu::net

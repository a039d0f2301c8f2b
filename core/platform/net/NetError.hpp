// Failures of the socket layer: which step failed, and the system's code.
#pragma once

#include <stdexcept>
#include <string>

namespace vevu::net {

enum class NetStep {
    createSocket,  // socket(), epoll_create1(), eventfd()
    setOption,     // a socket option the listener needs
    bind,          // the address is taken, or not there (IPv6 off)
    listen,
    localAddress,  // reading back the bound port
};

class NetError : public std::runtime_error {
public:
    NetError(NetStep step, int code);
    [[nodiscard]] NetStep step() const noexcept { return step_; }
    // The errno value.
    [[nodiscard]] int code() const noexcept { return code_; }
    // The system's description of the code, in the user's language
    // ("Address already in use").
    [[nodiscard]] std::string description() const;

private:
    NetStep step_;
    int code_;
};

// The system's description of an errno value.
[[nodiscard]] std::string describeSystemError(int code);

}  // namespace vevu::net

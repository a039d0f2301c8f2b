/*
 * Builds the confirmation texts for deleting an account, the longer one extending the shorter. The
 * 30 days stated here also stand in finishedMessage, so change them together.
 */
#include "identity/AccountDeletion.hpp"

#include "identity/ServiceHosts.hpp"

namespace vevu::AccountDeletion {

std::string websiteConfirmBody() {
    return "Vevu marks it deleted now, stops renewal charges, and purges it from active systems after 30 days. Email " +
           std::string(hosts::privacyEmail) + " to erase it sooner. There is no restore during those 30 days.";
}

std::string confirmDetail() {
    return websiteConfirmBody() + " This phone forgets the vault only after Vevu accepts the deletion.";
}

}  // namespace vevu::AccountDeletion

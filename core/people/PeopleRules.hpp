// Every rule shared by code that deals with people: address cleaning and
// identifiers, automated mailboxes, mention slugs and resolution, mention
// tokens, tombstone ids and linked notes. Pure functions; none fails.
#pragma once

#include "people/ContactRules.hpp"
#include "people/LinkedNotes.hpp"
#include "people/MailboxRules.hpp"
#include "people/MentionRules.hpp"
#include "people/TombstoneRules.hpp"

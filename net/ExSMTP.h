#pragma once

#include "ExSMTPSynapse.h"

// The SMTP client the program makes: one per message, connected, sent and freed.
class TExSMTP : public TExSMTPSynapse
{
};

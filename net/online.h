// online.h -- one frame of an online match over a session: what came is
// handed to the runner, its frame is run, and what it has to say is sent.
#pragma once

#include "net/rollback.h"
#include "net/session.h"

// False once the match is over on this side (won, ended, desynced, or the
// other side gone: the session says why).
bool Net_frame(NetSession &session, Rollback &match, uint16_t local);

// After the end: keeps answering for a while so that the other side, which
// may still lack this side's last passes, ends at the same pass (and both
// name the same first pass of a desync).
void Net_linger(NetSession &session, Rollback &match, int ms);

// What the end is called on both screens and consoles.
std::string Net_end_text(const NetSession &session, const Rollback &match);

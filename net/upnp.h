// upnp.h -- asking a home router to pass the host's port on (UPnP), and
// letting go of it after the game.
#pragma once

#include <string>

// Tries for at most about 2 s; said tells the player what came of it.
bool Net_upnp_map(int port, std::string &said);
// Takes back the mapping made by the last Net_upnp_map, if any.
void Net_upnp_unmap();

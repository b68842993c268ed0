// upnp.cpp -- the router's port mapping through miniupnpc.
#include "net/upnp.h"

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>

#include <cstdio>

namespace {
// Asks the router to pass a UDP port on to this machine and keeps what is needed to undo it. A
// successful map leaves the control URL, service type and port text in these globals, and unmap
// reads them back, so they must stay as they are between the two calls. Each outcome of a map puts
// a sentence for the player in said.
UPNPUrls urls{};
IGDdatas igd{};
bool mapped = false;
char mapped_port[8];
} // namespace

bool Net_upnp_map(int port, std::string &said)
{
    int error = 0;
    UPNPDev *devices = upnpDiscover(2000, nullptr, nullptr, 0, 0, 2, &error);
    if (!devices) {
        said = "No router answered for UPnP: open UDP port " + std::to_string(port) +
               " by hand if players cannot join";
        return false;
    }
    char lan[64] = "";
    const int found = UPNP_GetValidIGD(devices, &urls, &igd, lan, sizeof lan);
    freeUPNPDevlist(devices);
    // Only 1 means a connected gateway. Other nonzero results have filled urls too, so it is
    // freed; 0 found nothing to free.
    if (found != 1) {
        if (found)
            FreeUPNPUrls(&urls);
        said = "The router does not map ports (UPnP): open UDP port " + std::to_string(port) + " by hand";
        return false;
    }
    snprintf(mapped_port, sizeof mapped_port, "%d", port);
    const int r = UPNP_AddPortMapping(urls.controlURL, igd.first.servicetype, mapped_port, mapped_port, lan,
                                      "Vennaroikka", "UDP", nullptr, "0");
    if (r != UPNPCOMMAND_SUCCESS) {
        FreeUPNPUrls(&urls);
        said = "The router refused to map UDP port " + std::to_string(port) + ": open it by hand";
        return false;
    }
    mapped = true;
    said = "The router passes UDP port " + std::to_string(port) + " on to this machine (UPnP)";
    return true;
}

void Net_upnp_unmap()
{
    if (!mapped)
        return;
    UPNP_DeletePortMapping(urls.controlURL, igd.first.servicetype, mapped_port, "UDP", nullptr);
    FreeUPNPUrls(&urls);
    mapped = false;
}

// online.cpp -- an online match's frame: the network, then the passes.
#include "net/online.h"

#include <unistd.h>

namespace {

void send_reliable(NetSession &session, Rollback &match)
{
    for (const NetMessage &m : match.Take_reliable(session.Session()))
        session.Send(m, true);
}

} // namespace

bool Net_frame(NetSession &session, Rollback &match, uint16_t local)
{
    session.Service();
    if (session.Status() != NetSession::State::Ready)
        return false;
    NetMessage m;
    while (session.Next(m))
        match.Received(m);
    match.Frame(local, session.Round_trip_ms());
    send_reliable(session, match);
    session.Send(match.Outgoing(session.Session()), false);
    // Sent now: waiting for the next frame's service would add a frame to
    // every round trip.
    session.Flush();
    return match.Ended() == NetEnd::None;
}

void Net_linger(NetSession &session, Rollback &match, int ms)
{
    for (int t = 0; t < ms && session.Status() == NetSession::State::Ready; t += 10) {
        session.Service();
        NetMessage m;
        // A desync's checksums and first pass may still be on their way.
        while (session.Next(m))
            if (m.kind == NET_STOP || m.kind == NET_CHECKS)
                match.Received(m);
        send_reliable(session, match);
        session.Send(match.Outgoing(session.Session()), false);
        usleep(10000);
    }
}

std::string Net_end_text(const NetSession &session, const Rollback &match)
{
    if (match.Ended() == NetEnd::Desync)
        return "The two games differ from pass " + std::to_string(match.End_pass()) +
               " on: the match is stopped";
    if (session.Status() == NetSession::State::Failed)
        return session.Error();
    return "";
}

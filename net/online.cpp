// online.cpp -- an online match's frame: the network, then the passes.
#include "net/online.h"

#include <unistd.h>

bool Net_frame(NetSession &session, Rollback &match, uint16_t local)
{
    session.Service();
    if (session.Status() != NetSession::State::Ready)
        return false;
    NetMessage m;
    while (session.Next(m))
        match.Received(m);
    const bool was_desync = match.Ended() == NetEnd::Desync;
    match.Frame(local, session.Round_trip_ms());
    if (match.Ended() == NetEnd::Desync && !was_desync) {
        NetMessage stop;
        stop.kind = NET_STOP;
        stop.session = session.Session();
        stop.pass = match.End_pass();
        session.Send(stop, true);
    }
    session.Send(match.Outgoing(session.Session()), false);
    return match.Ended() == NetEnd::None;
}

void Net_linger(NetSession &session, const Rollback &match, int ms)
{
    for (int t = 0; t < ms && session.Status() == NetSession::State::Ready; t += 10) {
        session.Service();
        NetMessage m;
        while (session.Next(m)) {
        }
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

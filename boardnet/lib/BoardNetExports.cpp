// The 25 exports: each checks its arguments, calls the one client and keeps every exception
// inside the library.
#include "BoardNet.h"

#include "BoardNetClient.h"

namespace {

// Built by the first export that needs it; C++ makes concurrent first calls wait for the
// constructor. Its destructor at process exit stops the threads.
boardnet::BoardNetClient& Client()
{
    static boardnet::BoardNetClient client;
    return client;
}

// Client() is called inside the body, so an exception from building the client is caught as well.
// The host can't tell a caught exception from a plain refusal, as both give 0.
template <typename F> int Guarded(F&& body)
{
    try {
        return body();
    } catch (...) {
        return 0; // nothing may cross the C boundary
    }
}

} // namespace

void NPInitialize(NPGameEventCallback callback)
{
    // Guarded needs an int, so the body returns 1, which is dropped; a failure here is not
    // reported to the host.
    Guarded([&] {
        Client().Initialize(callback);
        return 1;
    });
}

// Blocks until the login is answered or its wait runs out.
int NPConnect(const char* host, int port, const char* user, const char* password)
{
    return Guarded([&] { return Client().Connect(host, port, user, password); });
}

int NPGetJyouken(NPGameConditions* conditions, NPPositionRecord* position)
{
    return Guarded([&] { return Client().GetJyouken(conditions, position); });
}

int NPSetup(void)
{
    // Needs no work from the client, so it succeeds even before NPInitialize.
    return 1;
}

int NPMove(NPPositionRecord* position, int check)
{
    return Guarded([&] { return Client().Move(position, check); });
}

int NPEnd(int type)
{
    return Guarded([&] { return Client().End(type); });
}

int NPPause(void)
{
    return Guarded([&] { return Client().Pause(); });
}

int NPResume(void)
{
    return 1;
}

// Compares the own colour with the side to move and does not ask whether a game runs. NPConnect
// presets the own colour to black, so 1 is possible before a game starts.
int NPCheckTurn(void)
{
    return Guarded([] { return Client().IsOwnTurn() ? 1 : 0; });
}

int NPGetKifuCount(void)
{
    return Guarded([&] { return Client().GetKifuCount(); });
}

// No length is passed, so the caller must provide 16 bytes.
int NPGetKifu(int index, char* out)
{
    return Guarded([&] { return Client().GetKifu(index, out); });
}

// Stops the connection but keeps the client and its callbacks, so NPConnect can be called again.
// Inside a callback it does nothing.
void NPDelete(void)
{
    Guarded([&] {
        Client().Delete();
        return 1;
    });
}

void NP_BNX_Initialize(NPServiceEventCallback callback)
{
    Guarded([&] {
        Client().BnxInitialize(callback);
        return 1;
    });
}

int NP_BNX_GetMyUserInfo(NPMyUserInfo* info)
{
    return Guarded([&] { return Client().GetMyUserInfo(info); });
}

// As with the other posts, 1 says just that the line was handed to the queue. The server's answer
// comes later through the service callback, here as event 10.
int NP_BNX_Post_GetUserList(int block)
{
    return Guarded([&] { return Client().PostGetUserList(block); });
}

int NP_BNX_Post_Registration(int room, int wait)
{
    return Guarded([&] { return Client().PostRegistration(room, wait); });
}

int NP_BNX_Post_Challenge(const char* name, int resume, int room, int handicapType, int timeIndex)
{
    return Guarded([&] { return Client().PostChallenge(name, resume, room, handicapType, timeIndex); });
}

int NP_BNX_Post_ChallengeCancel(void)
{
    return Guarded([&] { return Client().PostChallengeCancel(); });
}

int NP_BNX_Post_ChallengeResponse(int response)
{
    return Guarded([&] { return Client().PostChallengeResponse(response); });
}

int NP_BNX_Post_Draw(const char* name, const char* gameId)
{
    return Guarded([&] { return Client().PostDraw(name, gameId); });
}

int NP_BNX_Post_DrawCancel(void)
{
    return Guarded([&] { return Client().PostDrawCancel(); });
}

int NP_BNX_Post_DrawResponse(int response)
{
    return Guarded([&] { return Client().PostDrawResponse(response); });
}

int NP_BNX_Post_Victory(const char* gameId, int judged)
{
    return Guarded([&] { return Client().PostVictory(gameId, judged); });
}

int NP_BNX_Post_ChatMessage(const char* gameId, const char* message, const char* to)
{
    return Guarded([&] { return Client().PostChatMessage(gameId, message, to); });
}

int NP_BNX_Post_Bye(void)
{
    return Guarded([&] { return Client().PostBye(); });
}

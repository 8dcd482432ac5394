/*
 * Init raises the client's counter and keeps the client; Release clears the pointer first, so a
 * repeated Release does nothing, lowers the counter once and runs buffered actions at zero or
 * below.
 */
#include "host/documents/EntranceObj.h"

#include <utility>

clsEntranceObj::~clsEntranceObj()
{
    try {
        Release();
    } catch (...) {
    }
}

void clsEntranceObj::Init(IEntranceClient& client)
{
    Release();
    client.SetEntranceCounter(client.EntranceCounter() + 1);
    m_client = &client;
}

void clsEntranceObj::Release()
{
    IEntranceClient* client = std::exchange(m_client, nullptr);
    if (!client)
        return;
    const std::int32_t counter = client->EntranceCounter() - 1;
    client->SetEntranceCounter(counter);
    if (counter <= 0)
        client->DoBufferedActions();
}

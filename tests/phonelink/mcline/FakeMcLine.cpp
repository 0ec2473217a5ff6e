// A caller-id box library for the tests, with the four calls of the maker's. Its own thread
// delivers what the test hands it through the callbacks, as a box driver does when the line
// rings; FakeMcLine* calls let the test drive it and read what it was sent.
#include "phonelink/McLineApi.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace {
struct Item {
    bool log;
    std::string text;
};

std::mutex g_lock;
std::condition_variable g_wake;
std::deque<Item> g_queue;
std::thread g_thread;
bool g_running = false;
McLineTextCallback g_data = nullptr;
McLineTextCallback g_log = nullptr;
int g_type = 1;
std::u16string g_lastCommand;
int g_initCalls = 0;
int g_freeCalls = 0;
std::thread::id g_callbackThread;

void run()
{
    std::unique_lock<std::mutex> lock(g_lock);
    for (;;) {
        g_wake.wait(lock, [] { return !g_running || !g_queue.empty(); });
        if (!g_running)
            return;
        Item item = g_queue.front();
        g_queue.pop_front();
        McLineTextCallback cb = item.log ? g_log : g_data;
        g_callbackThread = std::this_thread::get_id();
        lock.unlock();
        if (cb)
            cb(item.text.c_str());
        // The program must have copied the text: it is gone now.
        std::fill(item.text.begin(), item.text.end(), 'X');
        lock.lock();
    }
}
} // namespace

extern "C" {
__attribute__((visibility("default"))) int MCLINEInit(McLineTextCallback data, McLineTextCallback log)
{
    std::lock_guard<std::mutex> lock(g_lock);
    ++g_initCalls;
    g_data = data;
    g_log = log;
    if (!g_running) {
        g_running = true;
        g_thread = std::thread(run);
    }
    return 7;
}

__attribute__((visibility("default"))) void MCLINEFree(int handle)
{
    if (handle != 7)
        return;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        ++g_freeCalls;
        g_running = false;
        g_data = g_log = nullptr;
    }
    g_wake.notify_all();
    if (g_thread.joinable())
        g_thread.join();
}

__attribute__((visibility("default"))) int MCLINEGetType(void)
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_type;
}

__attribute__((visibility("default"))) int MCLINESendCmd(const char16_t* command, int length)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_lastCommand.assign(command, size_t(length));
    return 0;
}

// Test side.
__attribute__((visibility("default"))) void FakeMcLineSetType(int type)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_type = type;
}

__attribute__((visibility("default"))) void FakeMcLineRaise(const char* text, int isLog)
{
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_queue.push_back({isLog != 0, text});
    }
    g_wake.notify_all();
}

// Copies the last command into buffer (at most size units); returns its length.
__attribute__((visibility("default"))) int FakeMcLineLastCommand(char16_t* buffer, int size)
{
    std::lock_guard<std::mutex> lock(g_lock);
    const int n = int(std::min<size_t>(g_lastCommand.size(), size_t(size)));
    std::copy_n(g_lastCommand.data(), n, buffer);
    return n;
}

__attribute__((visibility("default"))) int FakeMcLineFreeCalls(void)
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_freeCalls;
}

// True when the last callback ran on a thread other than the caller's.
__attribute__((visibility("default"))) int FakeMcLineCalledBackElsewhere(void)
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_callbackThread != std::thread::id() && g_callbackThread != std::this_thread::get_id();
}
}

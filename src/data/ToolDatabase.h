#pragma once
// For the build tools (maketemplate, makenowhere): a SQLite file made whole or not at all. It is
// written under a ".part" name and renamed when complete, so an interrupted build never leaves a
// half-made database that the next build would take as done.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace tooldb {

inline bool readFile(const std::string& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// Runs the script on a new file and then fill, both in one transaction, compacts the file and
// renames it to target. fill reports its own errors and answers false to give up.
inline bool makeDatabase(const char* tool, const std::string& script, const std::string& target,
                         const std::function<bool(sqlite3*)>& fill = {})
{
    const std::string temp = target + ".part";
    std::remove(temp.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(temp.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "%s: cannot create %s\n", tool, temp.c_str());
        sqlite3_close(db);
        return false;
    }
    auto fail = [&] {
        sqlite3_close(db);
        std::remove(temp.c_str());
        return false;
    };
    char* error = nullptr;
    const std::string begin = "PRAGMA journal_mode=DELETE;BEGIN;" + script + "\n";
    if (sqlite3_exec(db, begin.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s: %s\n", tool, target.c_str(), error ? error : "error");
        sqlite3_free(error);
        return fail();
    }
    if (fill && !fill(db))
        return fail();
    if (sqlite3_exec(db, "COMMIT;VACUUM;", nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s: %s\n", tool, target.c_str(), error ? error : "error");
        sqlite3_free(error);
        return fail();
    }
    if (sqlite3_close(db) != SQLITE_OK || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, target.c_str());
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace tooldb

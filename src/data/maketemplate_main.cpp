// Build tool: makes the template database from the schema script, and the empty location database.
//   maketemplate SCHEMA.sql TEMPLATE.emp NOWHERE.bd
// Each output is written to a temporary file first and renamed when complete.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {
bool readFile(const std::string& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

bool makeDatabase(const std::string& script, const std::string& target)
{
    const std::string temp = target + ".part";
    std::remove(temp.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(temp.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "maketemplate: cannot create %s\n", temp.c_str());
        return false;
    }
    char* error = nullptr;
    const std::string all = "PRAGMA journal_mode=DELETE;BEGIN;" + script + "\nCOMMIT;";
    const int rc = sqlite3_exec(db, all.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "maketemplate: %s: %s\n", target.c_str(), error ? error : "error");
        sqlite3_free(error);
        sqlite3_close(db);
        std::remove(temp.c_str());
        return false;
    }
    sqlite3_exec(db, "VACUUM;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "maketemplate: cannot write %s\n", target.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: maketemplate SCHEMA.sql TEMPLATE.emp NOWHERE.bd\n");
        return 2;
    }
    const std::string schemaPath = argv[1];
    std::string schema, nowhere;
    const std::string nowherePath = schemaPath.substr(0, schemaPath.find_last_of('/') + 1) + "nowhere.sql";
    if (!readFile(schemaPath, &schema) || !readFile(nowherePath, &nowhere)) {
        std::fprintf(stderr, "maketemplate: cannot read the schema scripts\n");
        return 1;
    }
    if (!makeDatabase(schema, argv[2]) || !makeDatabase(nowhere, argv[3]))
        return 1;
    return 0;
}

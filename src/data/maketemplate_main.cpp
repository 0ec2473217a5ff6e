// Build tool: makes the template database from the schema script.
//   maketemplate SCHEMA.sql TEMPLATE.emp
#include "ToolDatabase.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: maketemplate SCHEMA.sql TEMPLATE.emp\n");
        return 2;
    }
    std::string schema;
    if (!tooldb::readFile(argv[1], &schema)) {
        std::fprintf(stderr, "maketemplate: cannot read %s\n", argv[1]);
        return 1;
    }
    return tooldb::makeDatabase("maketemplate", schema, argv[2]) ? 0 : 1;
}

// Opens a table as another user would and keeps it open until its standard input closes.
//   app_table_holder PATH shared|exclusive|readonly
#include "db/DatabaseError.h"
#include "db/Table.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    db::OpenMode mode = db::OpenMode::Shared;
    if (std::strcmp(argv[2], "exclusive") == 0)
        mode = db::OpenMode::Exclusive;
    else if (std::strcmp(argv[2], "readonly") == 0)
        mode = db::OpenMode::ReadOnly;
    db::Table table;
    try {
        table.setPath(argv[1]);
        table.open(mode);
    } catch (const db::DatabaseError &error) {
        std::printf("failed %s\n", error.what());
        std::fflush(stdout);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}

/*
 * Checks how program files are found whatever the case of their names, and that pick lists use the
 * same lookup, so an existing lower-case list file is read and rewritten under its own name.
 */
#include "db/ProgramFile.h"
#include "db/PickList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

using namespace db;

// The program's files are found whatever the case of their names; only when none is there is
// the upper-case name given for creating one.
TEST(ProgramFileTest, FindsTheFileWhateverTheCaseOfItsName)
{
    struct Case {
        std::vector<std::string> present;
        const char *asked;
        const char *found;
    };
    // With no match the asked name comes back for creation; one match of any case wins; of two
    // case variants the first in name order wins; names differing in more than case, or other
    // files, never match.
    const Case cases[] = {
        {{}, "MASTER.DBF", "MASTER.DBF"},
        {{"master.dbf"}, "MASTER.DBF", "master.dbf"},
        {{"Relldg.Urp"}, "RELLDG.URP", "Relldg.Urp"},
        {{"master.dbf", "MASTER.DBF"}, "MASTER.DBF", "MASTER.DBF"},
        {{"star.lst", "Star.LST"}, "STAR.LST", "Star.LST"}, // the first in name order
        {{"masterx.dbf", "master.db"}, "MASTER.DBF", "MASTER.DBF"},
        {{"r2ezo.dbf", "dazo.dbf"}, "DAZO.DBF", "dazo.dbf"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        for (const std::string &name : c.present)
            std::ofstream(dir.file(name)) << name;
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(programFilePath(dir.path().string(), c.asked), dir.file(c.found));
    }
}

TEST(ProgramFileTest, PickListsAreReadAndWrittenUnderTheirOwnNames)
{
    TempDir dir;
    std::ofstream(dir.file("star.lst")) << "Cary Grant\r\nGrace Kelly\r\n";
    PickList list;
    list.load(pickListPath(dir.path().string(), "STAR.LST"));
    EXPECT_EQ(list.values(), (std::vector<std::string>{"Cary Grant", "Grace Kelly"}));
    list.add("James Mason");
    list.save(pickListPath(dir.path().string(), "STAR.LST"));
    // Saving wrote to star.lst as found, so no upper-case twin was created.
    EXPECT_FALSE(std::filesystem::exists(dir.file("STAR.LST")));
    PickList again;
    again.load(dir.file("star.lst"));
    EXPECT_EQ(again.values().size(), 3u);
}

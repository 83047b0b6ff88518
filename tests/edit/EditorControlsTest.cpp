/*
 * Checks the table of editor controls: listValues must fill each pick list value of a record from
 * the control of the same name, star boxes included, and clearedText must give "0" for the play
 * time and both prices and empty text for every other control.
 */
#include "edit/EditorControls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every list control's text reaches the pick list value of its own name, and nothing else does.
TEST(EditorControls, ListValuesComeFromTheirOwnControls)
{
    // The reader echoes each control name in angle brackets, so a value shows exactly which
    // control it was read from.
    const db::RecordListValues v =
        edit::listValues([](std::string_view name) { return "<" + std::string(name) + ">"; });
    const std::pair<const std::string *, const char *> cases[] = {
        {&v.producer, "Producer"},       {&v.director, "Director"},     {&v.writer, "Writer"},
        {&v.releasedBy, "ReleasedBy"},   {&v.rating, "Rating"},         {&v.category, "Category"},
        {&v.picture, "Picture"},         {&v.sound, "Sound"},           {&v.format, "Format"},
        {&v.laserFormat, "LaserFormat"}, {&v.persRating, "PersRating"}, {&v.recordSpeed, "RecordSpeed"},
        {&v.content, "Content"},         {&v.checkName, "CheckName"},   {&v.wherePurch, "WherePurch"},
    };
    for (const auto &[value, control] : cases)
        EXPECT_EQ(*value, "<" + std::string(control) + ">") << control;
    // Star boxes are named from Star1, while the stars array is indexed from 0.
    for (int i = 0; i < db::StarBoxCount; ++i)
        EXPECT_EQ(v.stars[size_t(i)], "<Star" + std::to_string(i + 1) + ">");
}

TEST(EditorControls, ClearLeavesNoughtsInThePlayTimeAndThePrices)
{
    // Looping over editorControls covers any control added to the table without changing the test.
    for (const edit::EditorControl &c : edit::editorControls()) {
        const bool number = c.name == "PlayTime" || c.name == "ListPrice" || c.name == "PurchPrice";
        EXPECT_EQ(edit::clearedText(c.name), number ? "0" : "") << c.name;
    }
}

} // namespace

/*
 * Produces repeatable video records from a seeded Mersenne Twister, so the same seed and call
 * order give the same table. appendRecords appends and posts each record, filling every field in
 * field-table order with what value returns for that field's storage kind.
 */
#pragma once

#include "db/FieldTable.h"
#include "db/Table.h"

#include <cstdio>
#include <random>
#include <string>

// Fills a video table with plausible records: every field of every record has a value, so
// records are as large as a real collection's.
class VideoGenerator {
public:
    explicit VideoGenerator(unsigned seed = 42) : m_random(seed) {}

    void appendRecords(db::Table &table, int count)
    {
        for (int i = 0; i < count; ++i) {
            table.append();
            for (const db::FieldInfo &f : db::fieldTable())
                table.setText(f.number - 1, value(f, i));
            table.post();
        }
    }

    std::string value(const db::FieldInfo &f, int i)
    {
        static const char *Words[] = {"Night", "river", "Blue", "lost", "City", "dream", "Star",  "garden",
                                      "Last",  "storm", "Gold", "road", "King", "moon",  "Dark",  "summer"};
        auto word = [&] { return std::string(Words[m_random() % 16]); };
        char buffer[64];
        switch (f.kind) {
        case db::StorageKind::Integer:
            // Field 11 gets 1920 to 2019; other integer fields get 60 to 199.
            return std::to_string(f.number == 11 ? 1920 + int(m_random() % 100) : 60 + int(m_random() % 140));
        case db::StorageKind::Float:
            std::snprintf(buffer, sizeof buffer, "%d.%02d", int(m_random() % 100), int(m_random() % 100));
            return buffer;
        case db::StorageKind::Date:
            // Days stop at 28, so every month and day pair is a real date; years run 1980 to 2019.
            std::snprintf(buffer, sizeof buffer, "%d/%d/%d", 1 + int(m_random() % 12), 1 + int(m_random() % 28),
                          1980 + int(m_random() % 40));
            return buffer;
        case db::StorageKind::Text:
            break;
        }
        // Three words and the record index, padded with words to at least f.size, then cut to
        // exactly f.size: at size 10, "Night Blue lost 7" becomes "Night Blue".
        std::string text = word() + " " + word() + " " + word() + " " + std::to_string(i);
        while (static_cast<int>(text.size()) < f.size)
            text += " " + word();
        return text.substr(0, static_cast<size_t>(f.size));
    }

private:
    std::mt19937 m_random;
};

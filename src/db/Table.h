#pragma once

#include "db/Column.h"
#include "db/Values.h"
#include "db/dbf/DbfFile.h"
#include "db/dbf/StoredText.h"
#include "db/mdx/MdxFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class IndexExpression;

// Read access to one record's fields, by column index or name, in the program's text,
// number and date forms. Used for the current record and inside the filter predicate.
class Record {
public:
    // text converts stored text to the program's code page and reads memo columns; without
    // it text is taken as stored and memo columns read empty.
    Record(const char *bytes, const ColumnList &columns, const TextFormat &format,
           const StoredText *text = nullptr)
        : m_bytes(bytes), m_columns(&columns), m_format(&format), m_text(text) {}

    bool isDeleted() const { return m_bytes[0] == '*'; }
    std::string text(int column) const;
    double number(int column) const;
    Date date(int column) const;
    bool isEmpty(int column) const;
    // The stored bytes of a column, blanks and all.
    std::string_view raw(int column) const;

    std::string text(std::string_view name) const { return text(index(name)); }
    double number(std::string_view name) const { return number(index(name)); }
    Date date(std::string_view name) const { return date(index(name)); }

    int index(std::string_view name) const; // throws DatabaseError for an unknown name
    const char *bytes() const { return m_bytes; }

private:
    const char *m_bytes;
    const ColumnList *m_columns;
    const TextFormat *m_format;
    const StoredText *m_text;
};

enum class LocateMatch { Exact, Prefix, Anywhere };

struct LocateOptions {
    LocateMatch match = LocateMatch::Exact;
    bool caseInsensitive = false;
    bool fromNext = false; // start after the current record instead of at the first
};

// A dBase table with its production index: the table component every window works on.
// Locations are set while closed; records are visited in the selected tag's key order or in
// physical order, skipping deleted records and those the filter rejects.
class Table {
public:
    using Filter = std::function<bool(const Record &)>;

    Table();
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    // Directory and table name. The name may carry its extension; without one ".DBF" is
    // meant (".dbf" when only that file exists).
    void setLocation(const std::string &directory, const std::string &tableName);
    void setPath(const std::string &path); // both at once from a full path
    std::string path() const;              // the table file
    std::string indexPath() const;         // the production index beside it (existing case first)
    const std::string &directory() const { return m_directory; }
    const std::string &tableName() const { return m_tableName; }

    void open(OpenMode mode = OpenMode::Shared);
    void close();
    bool isOpen() const { return m_file != nullptr; }
    OpenMode mode() const;

    // Column layout, in file order (needs the table open).
    const ColumnList &columns() const;
    int columnIndex(std::string_view name) const; // throws for an unknown name

    // Creates the table file (closed table only); replaces an existing file and drops the
    // index that belonged to it.
    void create(const ColumnList &columns);

    // Production index tags. Work on an exclusively open table, or on a closed one taking
    // exclusive use for the moment of the change (failing when someone has it open).
    // Every change writes a complete new index beside the old one and renames it into place,
    // so the old index stays whole until the new one is.
    void addIndexTag(const std::string &name, const std::string &expression);
    void deleteIndexTag(const std::string &name);
    // Puts a tag over the expression in place of the one of that name (or adds it), in one step.
    void replaceIndexTag(const std::string &name, const std::string &expression);
    std::vector<TagInfo> indexTags() const; // open or closed; empty without a readable index
    bool hasIndexTag(const std::string &name) const;

    // The production index is derived from the table: opening (and every later read of the
    // order) checks that it matches, rebuilding it when it does not, or, when the table is
    // open for reading only or the index cannot be written, showing physical order. What was
    // found and done is told here, for the main window to show; empty when all was well.
    const std::string &indexNotice() const { return m_indexNotice; }
    // Whether the open table's production index was set aside (the notice says why): records
    // show in physical order and no tag can be selected.
    bool indexSetAside() const;

    // "" selects physical order. May be set while closed; applies at the next open.
    void selectIndex(const std::string &tagName);
    const std::string &indexName() const { return m_indexName; }

    void setFilter(Filter filter); // an empty function shows every record
    bool hasFilter() const { return static_cast<bool>(m_filter); }
    const Filter &filter() const { return m_filter; }
    void setTextFormat(const TextFormat &format) { m_format = format; }
    const TextFormat &textFormat() const { return m_format; }

    // Navigation over the visible records.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty();
    uint32_t recNo() const { return m_recno; } // 0 when there is no current record
    // Makes the given record current if it is visible; answers whether it did.
    bool goToRecord(uint32_t recno);

    // Visible records under the current order and filter.
    long recordCount();
    // Their record numbers in order: what a grid shows row by row.
    const std::vector<uint32_t> &visibleRecords();
    // Every record number in the current order, deleted and filtered ones included.
    const std::vector<uint32_t> &orderedRecords();
    uint32_t physicalRecordCount() const;

    // The current record (the edit buffer while editing or appending).
    Record current() const;
    Record record(uint32_t recno) const;
    std::string text(std::string_view column) const { return current().text(column); }
    double number(std::string_view column) const { return current().number(column); }
    Date date(std::string_view column) const { return current().date(column); }

    // Editing.
    enum class State { Inactive, Browse, Edit, Insert };
    State state() const;
    void append();
    void edit();
    void post();
    void cancel();
    void setText(std::string_view column, std::string_view value);
    void setNumber(std::string_view column, double value);
    void setDate(std::string_view column, const Date &value);
    void setText(int column, std::string_view value);
    void deleteRecord();

    // What is wrong with the open table's files, one message each: a header that disagrees
    // with its file (the table reads as far as it can and refuses every change), an index
    // that failed its check and had to be set aside (one rebuilt is sound again), text that
    // cannot be read as the program's code page. Empty when all is well.
    std::vector<std::string> problems() const;
    // What in the table's header disagrees with its file; "" when nothing does. Every
    // change to such a table is refused.
    std::string damage() const;
    // How stored text is read: code page and memo file.
    const StoredText &storedText() const;

    // Re-read what other programs may have changed; filters and formats apply again.
    void refresh();

    // Exclusive use only; both replace their files atomically.
    void pack();
    void regenerateIndexes();

    bool locate(std::string_view column, std::string_view value, const LocateOptions &options = {});

    // On by default: post() returns once the record has reached the disk. Bulk work may turn
    // it off and call flush() at the end.
    void setSyncOnPost(bool on) { m_syncOnPost = on; }
    void flush();

    // Called whenever the set or order of visible records may have changed.
    void setChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }

private:
    struct TagState;
    struct TagPlan;
    void requireOpen(const char *operation) const;
    void requireBrowse(const char *operation) const;
    void loadIndex();
    void invalidate();
    const std::vector<uint32_t> &order();
    bool isVisible(uint32_t recno) const;
    bool seekFrom(size_t position, int step);
    size_t positionOf(uint32_t recno);
    void withTemporaryExclusive(const std::function<void(DbfFile &)> &change);
    std::vector<std::unique_ptr<TagState>> compileTags(const DbfFile &file, const MdxFile &index) const;
    void keepTagsCurrent(const std::string *oldBytes, const std::string &newBytes, uint32_t recno);
    std::string indexPathForWriting() const;
    // Index checks and repair (TableIndexing.cpp).
    std::unique_ptr<MdxFile> attachIndex(DbfFile &file, std::vector<uint32_t> &order);
    std::string indexProblem(DbfFile &file, const MdxFile &index, bool strict, std::vector<uint32_t> *order) const;
    std::vector<TagPlan> planTags(const DbfFile &file, const MdxFile &index, bool mustCompile) const;
    std::unique_ptr<MdxFile> writeIndex(const DbfFile &file, const std::vector<TagPlan> &plans,
                                        const std::string &target, const std::vector<uint32_t> *records = nullptr) const;
    void rebuildOpenIndex(const std::string &problem);
    void changeTags(bool needReadable, const std::function<void(const DbfFile &, std::vector<TagPlan> &)> &edit);
    void prepareIndexForChange();
    void removeStaleFiles() const;
    void finishSession() noexcept;
    void writeChange(const std::string *oldBytes, const std::string &bytes, uint32_t recno, bool &treeFault);
    void setField(int column, std::string_view value);
    void notify();

    std::string m_directory;
    std::string m_tableName;
    std::string m_indexName;
    TextFormat m_format;
    Filter m_filter;
    std::function<void()> m_changed;
    bool m_syncOnPost = true;

    std::string m_indexNotice;
    bool m_sessionHeld = false; // we hold the session lock of m_file

    std::unique_ptr<DbfFile> m_file;
    std::unique_ptr<MdxFile> m_index;
    std::vector<std::unique_ptr<TagState>> m_tags;
    std::unique_ptr<StoredText> m_text;

    bool m_orderValid = false;
    std::vector<uint32_t> m_order;
    bool m_visibleValid = false;
    std::vector<uint32_t> m_visible;

    size_t m_position = 0; // index into order() of the current record
    uint32_t m_recno = 0;
    bool m_eof = true;
    bool m_bof = true;

    State m_state = State::Inactive;
    std::string m_buffer;   // record being edited or appended
    std::string m_original; // its bytes before the edit
};

} // namespace db

#pragma once

#include "db/PickList.h"
#include "db/PickListTable.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// One copy of the lists that have boxes: what the record editor's boxes, or the viewer grid's
// boxes, offer. The six star boxes of a copy share its one star list.
class PickListSet {
public:
    using Listener = std::function<void(PickListId)>;

    const PickList &list(PickListId id) const { return m_lists[static_cast<size_t>(id)]; }

    // Each of these tells the listener when the list may have changed.
    bool add(PickListId id, std::string_view value); // PickList::add
    void assign(PickListId id, std::vector<std::string> values);
    void load(PickListId id, const std::string &programDirectory);

    void setChangeListener(Listener listener) { m_listener = std::move(listener); }

private:
    void changed(PickListId id);

    std::array<PickList, PickListCount> m_lists; // those without boxes stay empty
    Listener m_listener;
};

// The editor box texts of one record that feed the lists.
struct RecordListValues {
    std::string producer;
    std::string director;
    std::string writer;
    std::array<std::string, StarBoxCount> stars;
    std::string releasedBy;
    std::string rating;
    std::string category;
    std::string picture;
    std::string sound;
    std::string format;
    std::string laserFormat;
    std::string persRating;
    std::string recordSpeed;
    std::string content;
    std::string checkName;
    std::string wherePurch;
};

// Every pick list of the run: the editor's copy, the grid's copy and the writers list, which
// has no file and lives only while the program runs.
class PickLists {
public:
    PickListSet &editor() { return m_editor; }
    const PickListSet &editor() const { return m_editor; }
    PickListSet &grid() { return m_grid; }
    const PickListSet &grid() const { return m_grid; }
    PickList &writers() { return m_writers; }
    const PickList &writers() const { return m_writers; }

    // The list a grid box (MyComboProducer, MyComboStar1, ...) offers; nullptr for an unknown name.
    const PickList *gridBox(std::string_view boxName) const;

    // The editor's load: every editor list from its file, feeding the grid copy in the same
    // pass for the lists marked so.
    void loadAllList(const std::string &programDirectory);
    // The main window's load: every grid list from its file.
    void loadGridLists(const std::string &programDirectory);
    // Writes every list that has boxes from the editor copy. The awards and miscellaneous
    // lists are written by their maintenance dialog only.
    void saveAllLists(const std::string &programDirectory) const;

    // Grows the lists with the values of a record being stored: first the editor copy (and
    // the writers list), then the grid copy.
    void addRecord(const RecordListValues &values);

    // What the maintenance dialog starts from: the editor copy, or the file for the lists
    // without boxes.
    std::vector<std::string> maintenanceEntries(const PickListInfo &list,
                                                const std::string &programDirectory) const;
    // The dialog's Ok: both copies take the entries, or the file is written at once.
    void applyMaintenance(const PickListInfo &list, std::vector<std::string> entries,
                          const std::string &programDirectory);

private:
    PickListSet m_editor;
    PickListSet m_grid;
    PickList m_writers;
};

} // namespace db

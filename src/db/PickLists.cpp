/*
 * Keeps two in-memory copies of the lists that have boxes, one for the record editor and one for
 * the viewer grid, plus a writers list that has no file. PickListSet wraps an array of PickList
 * indexed by PickListId and calls its change listener after each load, each assign and each add
 * that adds a value. PickLists loads, saves and grows these copies from the table in
 * PickListTable. It sends maintenance edits to both copies for lists with boxes, or straight to
 * the list file for the others.
 */
#include "db/PickLists.h"

namespace db {

bool PickListSet::add(PickListId id, std::string_view value)
{
    // The listener fires only when PickList::add reports that the value went in, so a value the
    // list refuses fires nothing.
    const bool added = m_lists[static_cast<size_t>(id)].add(value);
    if (added)
        changed(id);
    return added;
}

void PickListSet::assign(PickListId id, std::vector<std::string> values)
{
    // Notifies every time, even when the new values equal the old ones.
    m_lists[static_cast<size_t>(id)].assign(std::move(values));
    changed(id);
}

void PickListSet::load(PickListId id, const std::string &programDirectory)
{
    // The path comes from pickListPath with the table's file name, and the listener fires whatever
    // the load found.
    m_lists[static_cast<size_t>(id)].load(pickListPath(programDirectory, pickListInfo(id).fileName));
    changed(id);
}

void PickListSet::changed(PickListId id)
{
    if (m_listener)
        m_listener(id);
}

const PickList *PickLists::gridBox(std::string_view boxName) const
{
    // Star boxes 1 to 6 all return the one grid star list; a name that is not a grid box gives
    // nullptr.
    const auto id = pickListByGridBox(boxName);
    return id ? &m_grid.list(*id) : nullptr;
}

void PickLists::loadAllList(const std::string &programDirectory)
{
    // Lists without boxes are skipped. For lists marked loadFeedsGrid, the grid copy is assigned
    // the editor values just read, so their grid file is not read again. Other grid lists are
    // filled only by loadGridLists or by later adds.
    for (const PickListInfo &info : pickListTable()) {
        if (!info.hasBoxes())
            continue;
        m_editor.load(info.id, programDirectory);
        if (info.loadFeedsGrid)
            m_grid.assign(info.id, m_editor.list(info.id).values());
    }
}

void PickLists::loadGridLists(const std::string &programDirectory)
{
    // Reads every boxed list into the grid copy straight from its file, whatever the editor copy
    // holds.
    for (const PickListInfo &info : pickListTable())
        if (info.hasBoxes())
            m_grid.load(info.id, programDirectory);
}

void PickLists::saveAllLists(const std::string &programDirectory) const
{
    // An unwritable file is skipped; the list stays in memory for the next save.
    for (const PickListInfo &info : pickListTable())
        if (info.hasBoxes())
            m_editor.list(info.id).save(pickListPath(programDirectory, info.fileName));
}

// The editor and grid copies get the same values, except the writer, which goes only to m_writers
// and so is never saved. Each add notifies only when the list took the value.
void PickLists::addRecord(const RecordListValues &v)
{
    using Id = PickListId;
    m_editor.add(Id::Producer, v.producer);
    m_editor.add(Id::Director, v.director);
    m_writers.add(v.writer);
    for (const std::string &star : v.stars)
        m_editor.add(Id::Star, star);
    m_editor.add(Id::ReleasedBy, v.releasedBy);
    m_editor.add(Id::Rating, v.rating);
    m_editor.add(Id::Category, v.category);
    m_editor.add(Id::Picture, v.picture);
    m_editor.add(Id::Sound, v.sound);
    m_editor.add(Id::Format, v.format);
    m_editor.add(Id::Laser, v.laserFormat);
    m_editor.add(Id::PersRating, v.persRating);
    m_editor.add(Id::RecSpeed, v.recordSpeed);
    m_editor.add(Id::Content, v.content);
    m_editor.add(Id::CheckOut, v.checkName);
    m_editor.add(Id::Purch, v.wherePurch);

    m_grid.add(Id::Producer, v.producer);
    m_grid.add(Id::Director, v.director);
    for (const std::string &star : v.stars)
        m_grid.add(Id::Star, star);
    m_grid.add(Id::ReleasedBy, v.releasedBy);
    m_grid.add(Id::Laser, v.laserFormat);
    m_grid.add(Id::Purch, v.wherePurch);
    m_grid.add(Id::Rating, v.rating);
    m_grid.add(Id::Category, v.category);
    m_grid.add(Id::Picture, v.picture);
    m_grid.add(Id::Sound, v.sound);
    m_grid.add(Id::Format, v.format);
    m_grid.add(Id::PersRating, v.persRating);
    m_grid.add(Id::RecSpeed, v.recordSpeed);
    m_grid.add(Id::Content, v.content);
    m_grid.add(Id::CheckOut, v.checkName);
}

std::vector<std::string> PickLists::maintenanceEntries(const PickListInfo &list,
                                                       const std::string &programDirectory) const
{
    // Boxed lists return the editor copy, which may hold additions not yet saved; the others are
    // read again from their file on each call.
    if (list.hasBoxes())
        return m_editor.list(list.id).values();
    PickList fromFile;
    fromFile.load(pickListPath(programDirectory, list.fileName));
    return fromFile.values();
}

void PickLists::applyMaintenance(const PickListInfo &list, std::vector<std::string> entries,
                                 const std::string &programDirectory)
{
    if (list.hasBoxes()) {
        // The grid takes a copy of entries before the editor takes them by move; swapping the two
        // lines would hand the grid an emptied vector.
        m_grid.assign(list.id, entries);
        m_editor.assign(list.id, std::move(entries));
        return;
    }
    PickList(std::move(entries)).save(pickListPath(programDirectory, list.fileName));
}

} // namespace db

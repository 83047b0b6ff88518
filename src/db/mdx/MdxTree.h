#pragma once

// Walking and updating one tag's B-tree. Internal to src/db/mdx.

#include "db/mdx/MdxLayout.h"

#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace db::mdx {

using LeafFn = void (*)(void *context, const uint8_t *key, uint32_t record);

// Calls fn for every leaf entry in key order. Checks every page, count and the tree's shape
// (no page reached twice, at most kMaxDepth levels) before using it.
void walkTreeRaw(const FileView &file, const TagState &tag, LeafFn fn, void *context);

template <typename Visitor> void walkTree(const FileView &file, const TagState &tag, Visitor &&visit)
{
    using V = std::remove_reference_t<Visitor>;
    walkTreeRaw(
        file, tag,
        [](void *context, const uint8_t *key, uint32_t record) { (*static_cast<V *>(context))(key, record); },
        const_cast<void *>(static_cast<const void *>(&visit)));
}

// One insert or remove on a tag's tree. Nodes are read as needed and changed in memory;
// commit() writes only the changed and new blocks, then the tag header. Nothing reaches the
// file before commit(), so a failed check leaves it as it was.
class TreeUpdate {
public:
    TreeUpdate(const FileView &file, TagState &tag, uint32_t pagesInHeader);

    void insert(const std::string &key, uint32_t record);
    void remove(const std::string &key, uint32_t record);
    // Returns the file's page count after the new blocks.
    uint32_t commit();

private:
    struct Node {
        uint32_t page = 0;
        std::vector<uint32_t> ptr; // child pages, or record numbers in a leaf
        std::vector<std::string> key;
        uint32_t trailing = 0; // 0 in a leaf, else the right-most child
        bool dirty = false;
        bool fresh = false;
        bool leaf() const { return trailing == 0; }
        size_t size() const { return ptr.size(); }
    };

    [[noreturn]] void fail(const std::string &problem) const;
    void checkKey(const std::string &key, uint32_t record) const;
    Node &load(uint32_t page);
    Node &allocate();
    static uint32_t childAt(const Node &node, size_t index);
    void locate(const std::string &key, uint32_t record);
    size_t chooseChild(const Node &node, const std::string &key, uint32_t record);
    uint32_t lastRecordUnder(uint32_t page);
    size_t leafPosition(const Node &leaf, const std::string &key, uint32_t record) const;
    void raiseHigh(size_t level, const std::string &key);
    std::pair<uint32_t, std::string> split(Node &node);
    void splitUpwards(size_t level);
    void removeChild(size_t level, size_t index);
    void collapse(size_t level);
    Node &sibling(uint32_t page, uint32_t child);
    void findEndLeaves();

    const FileView &m_file;
    TagState &m_tag;
    uint32_t m_nextPage;
    int m_maxKeys; // what we let a node hold
    int m_fitKeys; // what a node read from disk may hold
    std::map<uint32_t, Node> m_nodes;
    std::vector<uint32_t> m_path; // pages from the root down to a leaf
    std::vector<size_t> m_index;  // child taken at each interior level of m_path
    bool m_reshaped = false;
};

} // namespace db::mdx

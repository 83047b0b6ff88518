#include "db/mdx/MdxTree.h"

#include <algorithm>
#include <cstring>

namespace db::mdx {

namespace {

struct Walker {
    const FileView &file;
    const TagState &tag;
    LeafFn fn;
    void *context;
    uint32_t blockBytes;
    size_t capacity;
    bool ordered; // keys in byte order: ascending character tags
    std::vector<bool> visited;
    std::string lastKey;
    uint32_t lastRecord = 0;
    bool any = false;

    [[noreturn]] void fail(const std::string &problem) const
    {
        file.fail("tag " + tag.name + ": " + problem);
    }

    // A block belongs to one node only: a page met again means a cycle or two nodes sharing.
    void claim(uint32_t page)
    {
        for (uint32_t p = page; p < page + file.blockPages; ++p) {
            if (visited[p])
                fail("page " + std::to_string(page) + " is reached twice (the tree has a cycle)");
            visited[p] = true;
        }
    }

    static int compare(const uint8_t *a, const std::string &b)
    {
        return std::memcmp(a, b.data(), b.size());
    }

    // Every key under an interior entry lies between the entry before it and its own key.
    void node(uint32_t page, const uint8_t *b, int depth, const std::string *low, const std::string *high)
    {
        const size_t entryLength = size_t(tag.entryLength);
        const size_t keyLength = size_t(tag.keyLength);
        uint32_t n = getU32(b);
        if (n > capacity)
            fail("the node at page " + std::to_string(page) + " claims " + std::to_string(n) +
                 " keys, more than fit in a block");
        size_t trailingAt = 8 + n * entryLength;
        uint32_t trailing = trailingAt + 4 <= blockBytes ? getU32(b + trailingAt) : 0;
        const uint8_t *e = b + 8;
        auto outOfOrder = [&](const char *how) {
            fail("the keys at page " + std::to_string(page) + " are out of order (" + how + ")");
        };
        if (trailing == 0) {
            for (uint32_t i = 0; i < n; ++i, e += entryLength) {
                uint32_t record = getU32(e);
                if (record == 0)
                    fail("the leaf at page " + std::to_string(page) + " holds record number 0");
                if (ordered) {
                    if (any) {
                        const int c = compare(e + 4, lastKey);
                        if (c < 0 || (c == 0 && record <= lastRecord))
                            outOfOrder(c < 0 ? "a key below the one before it" : "equal keys not in record order");
                    }
                    if ((low && compare(e + 4, *low) < 0) || (high && compare(e + 4, *high) > 0))
                        outOfOrder("a key outside the range its parent gives");
                    lastKey.assign(reinterpret_cast<const char *>(e + 4), keyLength);
                    lastRecord = record;
                    any = true;
                }
                fn(context, e + 4, record);
            }
            return;
        }
        if (n == 0)
            fail("the interior node at page " + std::to_string(page) + " has no keys");
        if (depth >= kMaxDepth)
            fail("the tree is deeper than " + std::to_string(kMaxDepth) + " levels");
        std::vector<uint32_t> children(n + 1);
        std::vector<std::string> keys(n);
        for (uint32_t i = 0; i < n; ++i, e += entryLength) {
            children[i] = getU32(e);
            keys[i].assign(reinterpret_cast<const char *>(e + 4), keyLength);
            if (ordered && ((i > 0 && keys[i] < keys[i - 1]) || (low && keys[i] < *low) ||
                            (high && keys[i] > *high)))
                outOfOrder("interior keys");
        }
        children[n] = trailing;
        for (uint32_t child : children) {
            file.checkBlock(child, "tag " + tag.name + ": the node at page " + std::to_string(page));
            claim(child);
        }
        // Children written together lie side by side: read each run with one call.
        std::vector<uint8_t> blocks(children.size() * blockBytes);
        for (size_t i = 0; i < children.size();) {
            size_t j = i + 1;
            while (j < children.size() && children[j] == children[j - 1] + file.blockPages)
                ++j;
            file.read(blocks.data() + i * blockBytes, (j - i) * blockBytes,
                      uint64_t(children[i]) * kPageSize);
            i = j;
        }
        for (size_t i = 0; i < children.size(); ++i)
            node(children[i], blocks.data() + i * blockBytes, depth + 1, i == 0 ? low : &keys[i - 1],
                 i < n ? &keys[i] : high);
    }
};

int compareKeys(const std::string &a, const std::string &b)
{
    return std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
}

} // namespace

void walkTreeRaw(const FileView &file, const TagState &tag, LeafFn fn, void *context)
{
    const uint32_t blockBytes = file.blockBytes();
    // A node holds what its tag header allows, when that is a size a block can hold.
    const size_t fit = (blockBytes - 8) / uint32_t(tag.entryLength);
    const size_t capacity = tag.maxKeys > 0 && size_t(tag.maxKeys) <= fit ? size_t(tag.maxKeys) : fit;
    const bool ordered = tag.keyType == 'C' && !(tag.flags & kFlagDescending);
    Walker w{file, tag, fn, context, blockBytes, capacity, ordered, std::vector<bool>(file.pages() + 1, false), {}};
    file.checkBlock(tag.root, "tag " + tag.name + ": the root");
    if (tag.headerPage < w.visited.size())
        w.visited[tag.headerPage] = true;
    w.claim(tag.root);
    std::vector<uint8_t> root(blockBytes);
    file.read(root.data(), blockBytes, uint64_t(tag.root) * kPageSize);
    w.node(tag.root, root.data(), 1, nullptr, nullptr);
}

TreeUpdate::TreeUpdate(const FileView &file, TagState &tag, uint32_t pagesInHeader)
    : m_file(file), m_tag(tag), m_nextPage(file.appendPage(pagesInHeader)),
      m_maxKeys(maxKeysFor(file.blockBytes(), tag.entryLength)),
      m_fitKeys(int(file.blockBytes() - 8) / tag.entryLength)
{
    // Keys are compared as raw bytes, which is the order only of plain ascending character tags.
    if (tag.keyType != 'C')
        fail(std::string("keys of type ") + (tag.keyType >= 32 && tag.keyType < 127 ? tag.keyType : '?') +
             " cannot be updated here");
    if ((tag.flags & (kFlagDescending | kFlagDistinct | kFlagUnique)) || tag.raw[kTagUnique] != 0)
        fail("descending or unique tags cannot be updated here");
}

void TreeUpdate::fail(const std::string &problem) const
{
    m_file.fail("tag " + m_tag.name + ": " + problem);
}

void TreeUpdate::checkKey(const std::string &key, uint32_t record) const
{
    if (key.size() != size_t(m_tag.keyLength))
        fail("a key of " + std::to_string(key.size()) + " bytes, the tag's keys have " +
             std::to_string(m_tag.keyLength));
    if (record == 0)
        fail("record number 0");
}

TreeUpdate::Node &TreeUpdate::load(uint32_t page)
{
    auto found = m_nodes.find(page);
    if (found != m_nodes.end())
        return found->second;
    m_file.checkBlock(page, "tag " + m_tag.name + ": a node");
    const uint32_t blockBytes = m_file.blockBytes();
    std::vector<uint8_t> b(blockBytes);
    m_file.read(b.data(), blockBytes, uint64_t(page) * kPageSize);
    uint32_t n = getU32(b.data());
    if (n > uint32_t(m_fitKeys))
        fail("the node at page " + std::to_string(page) + " claims " + std::to_string(n) +
             " keys, more than fit in a block");
    const size_t entryLength = size_t(m_tag.entryLength);
    size_t trailingAt = 8 + n * entryLength;
    Node node;
    node.page = page;
    node.trailing = trailingAt + 4 <= blockBytes ? getU32(b.data() + trailingAt) : 0;
    if (!node.leaf() && n == 0)
        fail("the interior node at page " + std::to_string(page) + " has no keys");
    node.ptr.resize(n);
    node.key.resize(n);
    const uint8_t *e = b.data() + 8;
    for (uint32_t i = 0; i < n; ++i, e += entryLength) {
        node.ptr[i] = getU32(e);
        node.key[i].assign(reinterpret_cast<const char *>(e + 4), size_t(m_tag.keyLength));
        if (node.leaf() && node.ptr[i] == 0)
            fail("the leaf at page " + std::to_string(page) + " holds record number 0");
    }
    return m_nodes.emplace(page, std::move(node)).first->second;
}

TreeUpdate::Node &TreeUpdate::allocate()
{
    Node node;
    node.page = m_nextPage;
    node.dirty = true;
    node.fresh = true;
    m_nextPage += m_file.blockPages;
    m_tag.pagesUsed += m_file.blockPages;
    return m_nodes.emplace(node.page, std::move(node)).first->second;
}

uint32_t TreeUpdate::childAt(const Node &node, size_t index)
{
    return index < node.size() ? node.ptr[index] : node.trailing;
}

void TreeUpdate::locate(const std::string &key, uint32_t record)
{
    m_path.clear();
    m_index.clear();
    uint32_t page = m_tag.root;
    for (;;) {
        if (m_path.size() >= size_t(kMaxDepth))
            fail("the tree is deeper than " + std::to_string(kMaxDepth) + " levels");
        if (std::find(m_path.begin(), m_path.end(), page) != m_path.end())
            fail("page " + std::to_string(page) + " is reached twice (the tree has a cycle)");
        Node &node = load(page);
        m_path.push_back(page);
        if (node.leaf())
            return;
        size_t index = chooseChild(node, key, record);
        m_index.push_back(index);
        page = childAt(node, index);
    }
}

// A separator is only the highest key of its child, without the record number. When several
// children end with the searched key, their last record numbers decide which one to enter.
size_t TreeUpdate::chooseChild(const Node &node, const std::string &key, uint32_t record)
{
    auto lessKey = [](const std::string &a, const std::string &b) { return compareKeys(a, b) < 0; };
    size_t lo = size_t(std::lower_bound(node.key.begin(), node.key.end(), key, lessKey) - node.key.begin());
    size_t hi = size_t(std::upper_bound(node.key.begin(), node.key.end(), key, lessKey) - node.key.begin());
    std::vector<uint32_t> children(node.ptr.begin() + long(lo), node.ptr.begin() + long(hi));
    size_t first = 0, count = children.size();
    while (count > 0) {
        size_t half = count / 2;
        if (lastRecordUnder(children[first + half]) < record) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return lo + first;
}

uint32_t TreeUpdate::lastRecordUnder(uint32_t page)
{
    for (size_t depth = m_path.size(); depth < size_t(kMaxDepth); ++depth) {
        Node &node = load(page);
        if (node.leaf())
            return node.size() > 0 ? node.ptr.back() : 0;
        page = node.trailing;
    }
    fail("the tree is deeper than " + std::to_string(kMaxDepth) + " levels");
}

size_t TreeUpdate::leafPosition(const Node &leaf, const std::string &key, uint32_t record) const
{
    size_t lo = 0, count = leaf.size();
    while (count > 0) {
        size_t half = count / 2, i = lo + half;
        int c = compareKeys(leaf.key[i], key);
        if (c < 0 || (c == 0 && leaf.ptr[i] < record)) {
            lo = i + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return lo;
}

// The node at path level `level` now ends with `key`: fix the separator that names it, which
// sits at the first ancestor where the path does not go through the trailing pointer.
void TreeUpdate::raiseHigh(size_t level, const std::string &key)
{
    for (size_t l = level; l > 0; --l) {
        Node &parent = load(m_path[l - 1]);
        size_t index = m_index[l - 1];
        if (index < parent.size()) {
            if (parent.key[index] != key) {
                parent.key[index] = key;
                parent.dirty = true;
            }
            return;
        }
    }
}

// Moves the lower half of a node to a new block and returns that block and its highest key.
// The node keeps its page and its upper half, so the separator naming it stays right.
std::pair<uint32_t, std::string> TreeUpdate::split(Node &node)
{
    Node &left = allocate();
    const size_t half = node.size() / 2;
    const long h = long(half);
    left.ptr.assign(node.ptr.begin(), node.ptr.begin() + h);
    left.key.assign(node.key.begin(), node.key.begin() + h);
    std::string high;
    if (node.leaf()) {
        high = left.key.back();
        node.ptr.erase(node.ptr.begin(), node.ptr.begin() + h);
        node.key.erase(node.key.begin(), node.key.begin() + h);
        if (m_tag.firstLeaf == node.page)
            m_tag.firstLeaf = left.page;
    } else {
        left.trailing = node.ptr[half];
        high = node.key[half];
        node.ptr.erase(node.ptr.begin(), node.ptr.begin() + h + 1);
        node.key.erase(node.key.begin(), node.key.begin() + h + 1);
    }
    node.dirty = true;
    return {left.page, high};
}

void TreeUpdate::splitUpwards(size_t level)
{
    for (;;) {
        Node &node = load(m_path[level]);
        if (node.size() <= size_t(m_maxKeys))
            return;
        const uint32_t page = node.page;
        auto [leftPage, leftHigh] = split(node);
        if (level == 0) {
            Node &root = allocate();
            root.ptr = {leftPage};
            root.key = {leftHigh};
            root.trailing = page;
            m_tag.root = root.page;
            return;
        }
        Node &parent = load(m_path[level - 1]);
        const long at = long(m_index[level - 1]);
        parent.ptr.insert(parent.ptr.begin() + at, leftPage);
        parent.key.insert(parent.key.begin() + at, leftHigh);
        parent.dirty = true;
        --level;
    }
}

void TreeUpdate::insert(const std::string &key, uint32_t record)
{
    checkKey(key, record);
    locate(key, record);
    Node &leaf = load(m_path.back());
    size_t at = leafPosition(leaf, key, record);
    if (at < leaf.size() && leaf.ptr[at] == record && leaf.key[at] == key)
        fail("record " + std::to_string(record) + " is already indexed under that key");
    leaf.ptr.insert(leaf.ptr.begin() + long(at), record);
    leaf.key.insert(leaf.key.begin() + long(at), key);
    leaf.dirty = true;
    if (at + 1 == leaf.size())
        raiseHigh(m_path.size() - 1, key);
    splitUpwards(m_path.size() - 1);
}

void TreeUpdate::remove(const std::string &key, uint32_t record)
{
    checkKey(key, record);
    locate(key, record);
    Node &leaf = load(m_path.back());
    size_t at = leafPosition(leaf, key, record);
    if (at >= leaf.size() || leaf.ptr[at] != record || leaf.key[at] != key)
        fail("record " + std::to_string(record) + " is not indexed under that key");
    leaf.ptr.erase(leaf.ptr.begin() + long(at));
    leaf.key.erase(leaf.key.begin() + long(at));
    leaf.dirty = true;
    if (leaf.size() > 0) {
        if (at == leaf.size())
            raiseHigh(m_path.size() - 1, leaf.key.back());
        return;
    }
    if (m_path.size() == 1)
        return; // an empty tag keeps its root as an empty leaf
    // The emptied leaf's block is left behind: the file is only appended to.
    m_reshaped = true;
    removeChild(m_path.size() - 2, m_index.back());
}

void TreeUpdate::removeChild(size_t level, size_t index)
{
    Node &node = load(m_path[level]);
    if (index < node.size()) {
        node.ptr.erase(node.ptr.begin() + long(index));
        node.key.erase(node.key.begin() + long(index));
    } else {
        // The right-most child goes: the one before it takes its place, and its highest key
        // becomes the node's own.
        node.trailing = node.ptr.back();
        std::string high = node.key.back();
        node.ptr.pop_back();
        node.key.pop_back();
        raiseHigh(level, high);
    }
    node.dirty = true;
    if (node.size() == 0)
        collapse(level);
}

// The node at `level` is down to its trailing child. A node with no keys may not be written,
// so the child moves into a neighbouring node of the same level and the node leaves its parent.
// That keeps every leaf at the same depth; at the root the tree just loses a level.
void TreeUpdate::collapse(size_t level)
{
    const uint32_t child = load(m_path[level]).trailing;
    if (level == 0) {
        m_tag.root = child;
        return;
    }
    Node &parent = load(m_path[level - 1]);
    const size_t at = m_index[level - 1];
    Node *neighbour = nullptr;
    size_t neighbourAt = 0;
    if (at < parent.size()) {
        // Becomes the first child of the next node; the separator that named this node is
        // the child's highest key.
        neighbour = &sibling(childAt(parent, at + 1), child);
        neighbour->ptr.insert(neighbour->ptr.begin(), child);
        neighbour->key.insert(neighbour->key.begin(), parent.key[at]);
        parent.ptr.erase(parent.ptr.begin() + long(at));
        parent.key.erase(parent.key.begin() + long(at));
        neighbourAt = at;
    } else {
        // Becomes the right-most child of the previous node, which takes this node's place.
        const uint32_t previous = parent.ptr[at - 1];
        neighbour = &sibling(previous, child);
        neighbour->ptr.push_back(neighbour->trailing);
        neighbour->key.push_back(parent.key[at - 1]);
        neighbour->trailing = child;
        parent.trailing = previous;
        parent.ptr.pop_back();
        parent.key.pop_back();
        neighbourAt = parent.size();
    }
    neighbour->dirty = true;
    parent.dirty = true;
    if (neighbour->size() > size_t(m_maxKeys)) {
        auto [leftPage, leftHigh] = split(*neighbour);
        parent.ptr.insert(parent.ptr.begin() + long(neighbourAt), leftPage);
        parent.key.insert(parent.key.begin() + long(neighbourAt), leftHigh);
        return;
    }
    if (parent.size() == 0)
        collapse(level - 1);
}

// The neighbour that is to take `child`: in a sound tree a distinct interior node that does not
// hold it already.
TreeUpdate::Node &TreeUpdate::sibling(uint32_t page, uint32_t child)
{
    if (page == child || std::find(m_path.begin(), m_path.end(), page) != m_path.end())
        fail("page " + std::to_string(page) + " is reached twice (the tree has a cycle)");
    Node &node = load(page);
    if (node.leaf())
        fail("the leaves are not all at the same depth (page " + std::to_string(page) + ")");
    if (node.trailing == child || std::find(node.ptr.begin(), node.ptr.end(), child) != node.ptr.end())
        fail("page " + std::to_string(child) + " is reached twice (the tree has a cycle)");
    return node;
}

void TreeUpdate::findEndLeaves()
{
    for (int end = 0; end < 2; ++end) {
        uint32_t page = m_tag.root;
        for (int depth = 0;; ++depth) {
            if (depth >= kMaxDepth)
                fail("the tree is deeper than " + std::to_string(kMaxDepth) + " levels");
            Node &node = load(page);
            if (node.leaf())
                break;
            page = end == 0 ? childAt(node, 0) : node.trailing;
        }
        (end == 0 ? m_tag.firstLeaf : m_tag.lastLeaf) = page;
    }
}

uint32_t TreeUpdate::commit()
{
    if (m_reshaped)
        findEndLeaves();
    const Node &root = load(m_tag.root);
    const bool hasKeys = !(root.leaf() && root.size() == 0);

    const uint32_t blockBytes = m_file.blockBytes();
    const size_t entryLength = size_t(m_tag.entryLength);
    // Lay out every block before writing any. New blocks go first, so nothing on disk points
    // at a block before it exists.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> blocks;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto &[page, node] : m_nodes) {
            if (!node.dirty || node.fresh != (pass == 0))
                continue;
            if (12 + node.size() * entryLength > blockBytes)
                fail("the node at page " + std::to_string(page) + " would overflow its block");
            std::vector<uint8_t> block(blockBytes, 0);
            putU32(block.data(), static_cast<uint32_t>(node.size()));
            uint8_t *e = block.data() + 8;
            for (size_t i = 0; i < node.size(); ++i, e += entryLength) {
                putU32(e, node.ptr[i]);
                std::memcpy(e + 4, node.key[i].data(), size_t(m_tag.keyLength));
            }
            putU32(e, node.trailing);
            blocks.emplace_back(page, std::move(block));
        }
    }
    for (const auto &[page, block] : blocks)
        m_file.write(block.data(), blockBytes, uint64_t(page) * kPageSize);
    writeTagState(m_file, m_tag, hasKeys);
    return m_nextPage;
}

} // namespace db::mdx

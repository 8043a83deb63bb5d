#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// A sequence of members, each a process with a key and a mark for whether
// it has run yet, kept by rank in a B-tree whose nodes count the members
// under them and know their least key.  Insertion, removal, reading by
// rank, the least key on either side of a rank, and the first key at most
// a bound in a run of ranks are one descent each.
//
// Invariants: all leaves are at depth height_; an inner node's count[i] is
// the number of members under child i, least[i] their least key, and bit i
// of unrun is set when one of them has not run.  Leaves are made only by
// splitting a full one into halves, so n insertions make at most
// n / (leaf_size / 2) + 1 of them.
template <std::size_t leaf_size = 64, std::size_t fan = 32>
class MemberTree {
    static_assert(leaf_size >= 2 && leaf_size <= 64 && leaf_size % 2 == 0);
    static_assert(fan >= 4 && fan <= 64 && fan % 2 == 0);

public:
    struct Member {
        std::size_t rank;
        std::uint32_t p;
        std::int64_t key;
    };

    static constexpr std::int64_t none = INT64_MAX;  // the least key of no members

    explicit MemberTree(std::size_t insertions)
    {
        std::size_t const leaves = insertions / (leaf_size / 2) + 1;
        leaves_.reserve(leaves);
        inners_.reserve(2 * leaves / (fan / 2) + 16);
        clear();
    }

    std::size_t size() const { return size_; }

    // Puts a process at `rank`, before the member that was there.
    void insert(std::size_t rank, std::uint32_t p, std::int64_t key, bool unrun)
    {
        assert(rank <= size_);
        std::uint32_t const sibling = insert_under(height_, root_, rank, p, key, unrun);
        if (sibling != nil) {
            std::uint32_t const top = new_inner();
            add_entry(top, 0, height_, root_);
            add_entry(top, 1, height_, sibling);
            root_ = top;
            ++height_;
        }
        ++size_;
    }

    // Takes out the member at `rank`.
    Member erase(std::size_t rank)
    {
        assert(rank < size_);
        Member const taken = erase_under(height_, root_, rank, rank);
        if (--size_ == 0) {
            clear();
            return taken;
        }
        while (height_ > 0 && inners_[root_].children == 1) {
            free_inners_.push_back(root_);
            root_ = inners_[root_].child[0];
            --height_;
        }
        return taken;
    }

    Member at(std::size_t rank) const
    {
        assert(rank < size_);
        std::size_t r = rank;
        std::uint32_t id = root_;
        for (unsigned level = height_; level > 0; --level) {
            Inner const& node = inners_[id];
            std::size_t i = 0;
            while (r >= node.count[i])
                r -= node.count[i++];
            id = node.child[i];
        }
        return {rank, leaves_[id].p[r], leaves_[id].key[r]};
    }

    // The least key of all.
    std::int64_t least() const { return size_ == 0 ? none : least_of(height_, root_); }

    // The least keys of ranks [0, rank) and [rank, size()).
    std::pair<std::int64_t, std::int64_t> least_around(std::size_t rank) const
    {
        assert(rank <= size_);
        std::int64_t before = none, after = none;
        std::uint32_t id = root_;
        for (unsigned level = height_; level > 0; --level) {
            Inner const& node = inners_[id];
            std::size_t i = 0;
            while (i + 1 < node.children && rank >= node.count[i])
                rank -= node.count[i++];
            for (std::size_t j = 0; j < i; ++j)
                before = std::min(before, node.least[j]);
            for (std::size_t j = i + 1; j < node.children; ++j)
                after = std::min(after, node.least[j]);
            id = node.child[i];
        }
        Leaf const& leaf = leaves_[id];
        for (std::size_t j = 0; j < rank; ++j)
            before = std::min(before, leaf.key[j]);
        for (std::size_t j = rank; j < leaf.members; ++j)
            after = std::min(after, leaf.key[j]);
        return {before, after};
    }

    // The first member of ranks [from, to) whose key is at most `bound`.
    std::optional<Member> first_at_most(std::size_t from, std::size_t to, std::int64_t bound) const
    {
        assert(from <= to && to <= size_);
        if (from == to)
            return std::nullopt;
        return search_under(height_, root_, from, to, bound, 0);
    }

    // Calls visit(p, rank, key) for each member of ranks [from, to), in
    // order.
    template <class Visit>
    void for_each(std::size_t from, std::size_t to, Visit&& visit) const
    {
        assert(from <= to && to <= size_);
        if (from < to)
            visit_all(height_, root_, from, to, 0, visit);
    }

    // Calls reached(p, rank, key) for each member of ranks [from, to) that
    // has not run yet, in order, and marks it run.
    template <class Reached>
    void first_runs(std::size_t from, std::size_t to, Reached&& reached)
    {
        assert(from <= to && to <= size_);
        if (from < to)
            visit_unrun(height_, root_, from, to, 0, reached);
    }

private:
    static constexpr std::uint32_t nil = UINT32_MAX;

    // Nodes are made without clearing their arrays: only the entries
    // below `members` or `children` are ever read.
    struct Leaf {
        Leaf() {}  // NOLINT: leaves the arrays as they are
        std::uint32_t members;
        std::uint64_t unrun;  // bit j: p[j] has not run yet
        std::array<std::int64_t, leaf_size> key;
        std::array<std::uint32_t, leaf_size> p;
    };

    struct Inner {
        Inner() {}  // NOLINT: leaves the arrays as they are
        std::uint32_t members;
        std::uint32_t children;
        std::uint64_t unrun;
        std::array<std::int64_t, fan> least;
        std::array<std::uint32_t, fan> count;
        std::array<std::uint32_t, fan> child;
    };

    static std::uint64_t below(std::size_t bits)
    {
        return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    }
    static std::uint64_t shifted_up(std::uint64_t x, std::size_t by) { return by >= 64 ? 0 : x << by; }
    static std::uint64_t shifted_down(std::uint64_t x, std::size_t by) { return by >= 64 ? 0 : x >> by; }

    // The bits of x below `at`, then a gap of one at `at`, then the rest.
    static std::uint64_t opened(std::uint64_t x, std::size_t at)
    {
        return (x & below(at)) | shifted_up(x >> at, at + 1);
    }
    // The bits of x below `at`, then those above it, closing the gap.
    static std::uint64_t closed(std::uint64_t x, std::size_t at)
    {
        return (x & below(at)) | (shifted_down(x, at + 1) << at);
    }

    void clear()
    {
        leaves_.clear();
        inners_.clear();
        free_leaves_.clear();
        free_inners_.clear();
        root_ = new_leaf();
        height_ = 0;
        size_ = 0;
    }

    // A node of `pool`: one given back before, or a new one.
    template <class Node>
    static std::uint32_t take(std::vector<Node>& pool, std::vector<std::uint32_t>& given_back)
    {
        if (given_back.empty()) {
            pool.emplace_back();
            return static_cast<std::uint32_t>(pool.size() - 1);
        }
        std::uint32_t const id = given_back.back();
        given_back.pop_back();
        return id;
    }

    std::uint32_t new_leaf()
    {
        std::uint32_t const id = take(leaves_, free_leaves_);
        leaves_[id].members = 0;
        leaves_[id].unrun = 0;
        return id;
    }

    std::uint32_t new_inner()
    {
        std::uint32_t const id = take(inners_, free_inners_);
        inners_[id].members = 0;
        inners_[id].children = 0;
        inners_[id].unrun = 0;
        return id;
    }

    std::int64_t least_of(unsigned level, std::uint32_t id) const
    {
        if (level == 0) {
            Leaf const& leaf = leaves_[id];
            return *std::min_element(leaf.key.begin(), leaf.key.begin() + leaf.members);
        }
        Inner const& node = inners_[id];
        return *std::min_element(node.least.begin(), node.least.begin() + node.children);
    }

    // Calls each(i, from, to, start) for every child i of `node` that holds
    // some of the node's ranks [from, to): with that part in the child's
    // own ranks, and the node's rank of the child's first member.  Stops at
    // the first call that returns true, and says whether one did.
    template <class Each>
    static bool for_children(Inner const& node, std::size_t from, std::size_t to, Each&& each)
    {
        std::size_t start = 0;
        for (std::size_t i = 0; start < to; ++i) {
            std::size_t const end = start + node.count[i];
            if (end > from && each(i, std::max(from, start) - start, std::min(to, end) - start, start))
                return true;
            start = end;
        }
        return false;
    }

    std::uint32_t members_of(unsigned level, std::uint32_t id) const
    {
        return level == 0 ? leaves_[id].members : inners_[id].members;
    }

    bool unrun_under(unsigned level, std::uint32_t id) const
    {
        return (level == 0 ? leaves_[id].unrun : inners_[id].unrun) != 0;
    }

    // Entry i of node `id` read again from its child.
    void refresh(std::uint32_t id, std::size_t i, unsigned child_level)
    {
        Inner& node = inners_[id];
        std::uint32_t const child = node.child[i];
        node.count[i] = members_of(child_level, child);
        node.least[i] = least_of(child_level, child);
        node.unrun = (node.unrun & ~(std::uint64_t{1} << i)) | (std::uint64_t{unrun_under(child_level, child)} << i);
    }

    // Makes `child` entry i of node `id`, splitting the node if it is full;
    // returns the new right half, or nil.
    std::uint32_t add_entry(std::uint32_t id, std::size_t i, unsigned child_level, std::uint32_t child)
    {
        std::uint32_t half = nil;
        if (inners_[id].children == fan) {
            half = new_inner();
            Inner& node = inners_[id];
            Inner& right = inners_[half];
            std::size_t const keep = fan / 2;
            std::copy(node.least.begin() + keep, node.least.end(), right.least.begin());
            std::copy(node.count.begin() + keep, node.count.end(), right.count.begin());
            std::copy(node.child.begin() + keep, node.child.end(), right.child.begin());
            right.unrun = node.unrun >> keep;
            node.unrun &= below(keep);
            right.children = static_cast<std::uint32_t>(fan - keep);
            node.children = static_cast<std::uint32_t>(keep);
            for (std::size_t j = 0; j < right.children; ++j)
                right.members += right.count[j];
            node.members -= right.members;
            if (i > keep) {
                id = half;
                i -= keep;
            }
        }
        Inner& node = inners_[id];
        std::size_t const n = node.children;
        std::copy_backward(node.least.begin() + i, node.least.begin() + n, node.least.begin() + n + 1);
        std::copy_backward(node.count.begin() + i, node.count.begin() + n, node.count.begin() + n + 1);
        std::copy_backward(node.child.begin() + i, node.child.begin() + n, node.child.begin() + n + 1);
        node.unrun = opened(node.unrun, i);
        node.child[i] = child;
        ++node.children;
        refresh(id, i, child_level);
        node.members += node.count[i];
        return half;
    }

    void remove_entry(std::uint32_t id, std::size_t i)
    {
        Inner& node = inners_[id];
        std::size_t const n = node.children;
        std::copy(node.least.begin() + i + 1, node.least.begin() + n, node.least.begin() + i);
        std::copy(node.count.begin() + i + 1, node.count.begin() + n, node.count.begin() + i);
        std::copy(node.child.begin() + i + 1, node.child.begin() + n, node.child.begin() + i);
        node.unrun = closed(node.unrun, i);
        --node.children;
    }

    // Returns the node's new right half when it had to split, or nil.
    std::uint32_t insert_under(unsigned level, std::uint32_t id, std::size_t rank, std::uint32_t p, std::int64_t key,
                               bool unrun)
    {
        if (level == 0)
            return insert_in_leaf(id, rank, p, key, unrun);
        Inner& node = inners_[id];
        std::size_t i = 0;
        while (i + 1 < node.children && rank > node.count[i])
            rank -= node.count[i++];
        if (level == 1 && rank == leaf_size && i + 1 < node.children && node.count[i + 1] < leaf_size) {
            rank = 0;  // the start of the next leaf, which has room, rather than a new one
            ++i;
        }
        std::uint32_t const sibling = insert_under(level - 1, node.child[i], rank, p, key, unrun);
        Inner& again = inners_[id];  // splits below may have moved the nodes
        if (sibling == nil) {
            ++again.count[i];
            ++again.members;
            again.least[i] = std::min(again.least[i], key);
            again.unrun |= std::uint64_t{unrun} << i;
            return nil;
        }
        again.members -= again.count[i];
        refresh(id, i, level - 1);
        again.members += again.count[i];
        return add_entry(id, i + 1, level - 1, sibling);
    }

    std::uint32_t insert_in_leaf(std::uint32_t id, std::size_t rank, std::uint32_t p, std::int64_t key, bool unrun)
    {
        std::uint32_t half = nil;
        if (leaves_[id].members == leaf_size && rank == leaf_size) {
            // Members put in one after another fill leaf after leaf.
            half = id = new_leaf();
            rank = 0;
        } else if (leaves_[id].members == leaf_size) {
            half = new_leaf();
            Leaf& leaf = leaves_[id];
            Leaf& right = leaves_[half];
            std::size_t const keep = std::clamp(rank, leaf_size / 4, leaf_size - leaf_size / 4);
            std::copy(leaf.key.begin() + keep, leaf.key.end(), right.key.begin());
            std::copy(leaf.p.begin() + keep, leaf.p.end(), right.p.begin());
            right.unrun = leaf.unrun >> keep;
            leaf.unrun &= below(keep);
            right.members = static_cast<std::uint32_t>(leaf_size - keep);
            leaf.members = static_cast<std::uint32_t>(keep);
            if (rank > keep) {
                id = half;
                rank -= keep;
            }
        }
        Leaf& leaf = leaves_[id];
        std::size_t const n = leaf.members;
        std::copy_backward(leaf.key.begin() + rank, leaf.key.begin() + n, leaf.key.begin() + n + 1);
        std::copy_backward(leaf.p.begin() + rank, leaf.p.begin() + n, leaf.p.begin() + n + 1);
        leaf.unrun = opened(leaf.unrun, rank) | std::uint64_t{unrun} << rank;
        leaf.key[rank] = key;
        leaf.p[rank] = p;
        ++leaf.members;
        return half;
    }

    Member erase_under(unsigned level, std::uint32_t id, std::size_t rank, std::size_t whole_rank)
    {
        if (level == 0) {
            Leaf& leaf = leaves_[id];
            Member const taken{whole_rank, leaf.p[rank], leaf.key[rank]};
            std::size_t const n = leaf.members;
            std::copy(leaf.key.begin() + rank + 1, leaf.key.begin() + n, leaf.key.begin() + rank);
            std::copy(leaf.p.begin() + rank + 1, leaf.p.begin() + n, leaf.p.begin() + rank);
            leaf.unrun = closed(leaf.unrun, rank);
            --leaf.members;
            return taken;
        }
        Inner& node = inners_[id];
        std::size_t i = 0;
        while (rank >= node.count[i])
            rank -= node.count[i++];
        std::uint32_t const child = node.child[i];
        Member const taken = erase_under(level - 1, child, rank, whole_rank);
        --node.members;
        if (members_of(level - 1, child) == 0) {
            (level == 1 ? free_leaves_ : free_inners_).push_back(child);
            remove_entry(id, i);
        } else if (taken.key == node.least[i]) {
            refresh(id, i, level - 1);
        } else {
            --node.count[i];
            if (!unrun_under(level - 1, child))
                node.unrun &= ~(std::uint64_t{1} << i);
        }
        return taken;
    }

    std::optional<Member> search_under(unsigned level, std::uint32_t id, std::size_t from, std::size_t to,
                                       std::int64_t bound, std::size_t offset) const
    {
        if (level == 0) {
            Leaf const& leaf = leaves_[id];
            for (std::size_t j = from; j < to; ++j)
                if (leaf.key[j] <= bound)
                    return Member{offset + j, leaf.p[j], leaf.key[j]};
            return std::nullopt;
        }
        Inner const& node = inners_[id];
        std::optional<Member> found;
        for_children(node, from, to, [&](std::size_t i, std::size_t lo, std::size_t hi, std::size_t start) {
            if (node.least[i] <= bound)
                found = search_under(level - 1, node.child[i], lo, hi, bound, offset + start);
            return found.has_value();
        });
        return found;
    }

    template <class Visit>
    void visit_all(unsigned level, std::uint32_t id, std::size_t from, std::size_t to, std::size_t offset,
                   Visit& visit) const
    {
        if (level == 0) {
            Leaf const& leaf = leaves_[id];
            for (std::size_t j = from; j < to; ++j)
                visit(leaf.p[j], offset + j, leaf.key[j]);
            return;
        }
        Inner const& node = inners_[id];
        for_children(node, from, to, [&](std::size_t i, std::size_t lo, std::size_t hi, std::size_t start) {
            visit_all(level - 1, node.child[i], lo, hi, offset + start, visit);
            return false;
        });
    }

    template <class Reached>
    void visit_unrun(unsigned level, std::uint32_t id, std::size_t from, std::size_t to, std::size_t offset,
                     Reached& reached)
    {
        if (level == 0) {
            Leaf& leaf = leaves_[id];
            std::uint64_t const range = below(to) & ~below(from);
            for (std::uint64_t bits = leaf.unrun & range; bits != 0; bits &= bits - 1) {
                auto const j = static_cast<std::size_t>(__builtin_ctzll(bits));
                reached(leaf.p[j], offset + j, leaf.key[j]);
            }
            leaf.unrun &= ~range;
            return;
        }
        Inner& node = inners_[id];
        for_children(node, from, to, [&](std::size_t i, std::size_t lo, std::size_t hi, std::size_t start) {
            if (node.unrun >> i & 1) {
                visit_unrun(level - 1, node.child[i], lo, hi, offset + start, reached);
                if (!unrun_under(level - 1, node.child[i]))
                    node.unrun &= ~(std::uint64_t{1} << i);
            }
            return false;
        });
    }

    std::vector<Leaf> leaves_;
    std::vector<Inner> inners_;
    std::vector<std::uint32_t> free_leaves_, free_inners_;
    std::uint32_t root_ = nil;
    unsigned height_ = 0;  // levels of inner nodes
    std::size_t size_ = 0;
};

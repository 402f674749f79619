/*
 * Keeps machine days in a tree of shared nodes that are not changed once built: appending or
 * replacing a day makes new nodes from the root down to that leaf and reuses the rest. Each node
 * carries sums (text hashes, separator flags, date range) joined from its children in list order.
 * Comparisons go from the root down, passing over shared nodes and stopping at unequal hashes, and
 * confirm equal hashes on the texts themselves. Date visits use the same sums to pass over whole
 * branches.
 */
#include "scheduler/solve/machine_day_list.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "foundation/int128.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/solve/beam_order.h"

// A leaf holds one day; a branch of height h holds up to kFan nodes of height h - 1, all of
// them full but the last.
struct TzMachineDayList::TzNode {
    // Cover all days below the node, so a changed day needs new sums in each node above it.
    TzMachineDaySums sums;
    TzMachineDay day;
    // Empty in a leaf, which is how the iterator knows that it has reached a day.
    std::vector<TzNodePtr> children;
};

namespace {

using TzDayNode = TzMachineDayList::TzNode;
using TzDayNodePtr = TzMachineDayList::TzNodePtr;
constexpr std::size_t kDayFan = TzMachineDayList::kFan;

// Being one less than a power of two, this modulus lets a product be reduced by a shift and an
// addition instead of a division.
constexpr std::uint64_t kDayHashModulus = (std::uint64_t{1} << 61) - 1;
constexpr std::uint64_t kDayHashBase = 0x1b873593a5e2f0c1ull % kDayHashModulus;

// 2^61 leaves remainder 1, so the bits above the low 61 can be added to them. The same with
// modulus 7: 5 * 6 = 30 has low three bits 6 and the rest 3, the sum 9 less 7 is 2, and 30 mod 7
// is 2. With both factors below the modulus, one subtraction is enough.
std::uint64_t gDayHashProduct(std::uint64_t a, std::uint64_t b) {
    const zarncli::TqUInt128 product = static_cast<zarncli::TqUInt128>(a) * b;
    const std::uint64_t sum = static_cast<std::uint64_t>(product & kDayHashModulus) + static_cast<std::uint64_t>(product >> 61);
    return sum >= kDayHashModulus ? sum - kDayHashModulus : sum;
}

// Both terms must be below the modulus; their sum then stays under 2^62 and cannot overflow.
std::uint64_t gDayHashSum(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t sum = a + b;
    return sum >= kDayHashModulus ? sum - kDayHashModulus : sum;
}

// The number of leaves a node of the height holds at most.
std::size_t gDayListCapacity(std::size_t height) {
    std::size_t capacity = 1;
    for (std::size_t h = 0; h < height; ++h) capacity *= kDayFan;
    return capacity;
}

// The days of a must come directly before those of b, since the text hashes depend on order. The
// dates are joined by minimum and maximum, so the days themselves need not be sorted by date.
TzMachineDaySums gJoinedDaySums(const TzMachineDaySums& a, const TzMachineDaySums& b) {
    TzMachineDaySums sums;
    sums.load = gJoinedTextHash(a.load, b.load);
    sums.tradeoff = gJoinedTextHash(a.tradeoff, b.tradeoff);
    sums.qLoadSeparatorInside = a.qLoadSeparatorInside || b.qLoadSeparatorInside;
    sums.qTradeoffSeparatorInside = a.qTradeoffSeparatorInside || b.qTradeoffSeparatorInside;
    sums.firstDate = std::min(a.firstDate, b.firstDate);
    sums.lastDate = std::max(a.lastDate, b.lastDate);
    return sums;
}

// The sums are taken from the day after it has moved into the node, as the argument is no longer
// usable then.
TzDayNodePtr gDayLeafNode(TzMachineDay day) {
    auto node = std::make_shared<TzDayNode>();
    node->day = std::move(day);
    const TzMachineDay& held = node->day;
    std::wstring text;
    oAppendDayLoadSignature(text, held);
    TzMachineDaySums& sums = node->sums;
    sums.load = gTextHash(text);
    // The signature ends with a line break, so the first one found is normally the last character.
    // An earlier one comes from inside an id or another part of the text.
    sums.qLoadSeparatorInside = text.find(L'\n') + 1 < text.size();
    text.clear();
    oAppendDayTradeoffPart(text, held);
    sums.tradeoff = gTextHash(text);
    // The part itself starts with the bar, so the search begins after it.
    sums.qTradeoffSeparatorInside = text.find(L'|', 1) != std::wstring::npos;
    sums.firstDate = held.date;
    sums.lastDate = held.date;
    return node;
}

// Needs at least one child. The sums start as a copy of the first child's, so that no default
// dates enter the minimum and maximum.
TzDayNodePtr gDayBranchNode(std::vector<TzDayNodePtr> children) {
    auto node = std::make_shared<TzDayNode>();
    node->children = std::move(children);
    bool qFirst = true;
    for (const TzDayNodePtr& child : node->children) {
        node->sums = qFirst ? child->sums : gJoinedDaySums(node->sums, child->sums);
        qFirst = false;
    }
    return node;
}

// A node of the height holding the leaf alone.
TzDayNodePtr gSingleDayNode(std::size_t height, TzDayNodePtr leaf) {
    // Wraps the leaf in branches of one child each, so that it lies as deep as the leaves of its
    // neighbours.
    for (std::size_t h = 0; h < height; ++h) leaf = gDayBranchNode({std::move(leaf)});
    return leaf;
}

// The node of the height holding `count` leaves (less than it may hold), with the leaf after them.
TzDayNodePtr gAppendedDayNode(const TzDayNode& node, std::size_t height, std::size_t count, TzDayNodePtr leaf) {
    const std::size_t below = gDayListCapacity(height - 1);
    // With a fan of 4, height 2 and 6 leaves, each child holds up to 4, so the new leaf goes into
    // child 1, which already has 2. With 8 leaves the place is 2, past the last child, and a new
    // child is opened.
    const std::size_t place = count / below;
    std::vector<TzDayNodePtr> children = node.children;
    if (place < children.size())
        children[place] = gAppendedDayNode(*children[place], height - 1, count - place * below, std::move(leaf));
    else
        children.push_back(gSingleDayNode(height - 1, std::move(leaf)));
    return gDayBranchNode(std::move(children));
}

// Copies only the branches on the way to the leaf at `at`; the siblings are shared with the old
// tree, which stays as it was.
TzDayNodePtr gReplacedDayNode(const TzDayNodePtr& node, std::size_t height, std::size_t at, TzDayNodePtr leaf) {
    if (height == 0) return leaf;
    const std::size_t below = gDayListCapacity(height - 1);
    const std::size_t place = at / below;
    std::vector<TzDayNodePtr> children = node->children;
    children[place] = gReplacedDayNode(children[place], height - 1, at - place * below, std::move(leaf));
    return gDayBranchNode(std::move(children));
}

// Whether the two nodes, of one height and at one place of lists of one size, hold days whose
// parts (those of `part`, written by `write`) are the same texts one by one.
bool qSamePartsBelow(const TzDayNode* a, const TzDayNode* b, std::size_t height, TzTextHash TzMachineDaySums::*part,
                     void (*write)(std::wstring&, const TzMachineDay&)) {
    // Lists grown from a common one share nodes, and a shared node needs no look at its days.
    if (a == b) return true;
    // Unequal hashes prove different texts, but equal ones prove nothing, so the walk goes on down
    // to the texts.
    if (!(a->sums.*part == b->sums.*part)) return false;
    if (height == 0) {
        std::wstring textA, textB;
        write(textA, a->day);
        write(textB, b->day);
        return textA == textB;
    }
    if (a->children.size() != b->children.size()) return false;
    for (std::size_t i = 0; i < a->children.size(); ++i)
        if (!qSamePartsBelow(a->children[i].get(), b->children[i].get(), height - 1, part, write)) return false;
    return true;
}

std::wstring gDayListText(const TzMachineDayList& days, void (*write)(std::wstring&, const TzMachineDay&)) {
    std::wstring text;
    for (const TzMachineDay& day : days) write(text, day);
    return text;
}

// Compares whole day records without the hashes, since these cover only the fields written into
// the two texts.
bool qSameDayNodes(const TzDayNode* a, const TzDayNode* b, std::size_t height) {
    if (a == b) return true;
    if (height == 0) return a->day == b->day;
    if (a->children.size() != b->children.size()) return false;
    for (std::size_t i = 0; i < a->children.size(); ++i)
        if (!qSameDayNodes(a->children[i].get(), b->children[i].get(), height - 1)) return false;
    return true;
}

// Returns false once `visit` has asked to stop, which ends the walk on each level above; a branch
// outside the dates counts as visited. Both ends are included, and dates are compared as text, so
// they must sort as text in calendar order.
bool qVisitDayDates(const TzDayNode& node, std::size_t height, std::size_t first, std::wstring_view from,
                 std::wstring_view through, const std::function<bool(std::size_t, const TzMachineDay&)>& visit) {
    // A branch's range may span dates that none of its days has; at a leaf both ends are the day's
    // own date, so the test is exact there.
    if (through < node.sums.firstDate || node.sums.lastDate < from) return true;
    if (height == 0) return visit(first, node.day);
    const std::size_t below = gDayListCapacity(height - 1);
    for (std::size_t i = 0; i < node.children.size(); ++i)
        if (!qVisitDayDates(*node.children[i], height - 1, first + i * below, from, through, visit)) return false;
    return true;
}

}  // namespace

// Bounds and releases are written in their stored order, so the same ones in another order give
// another signature.
void oAppendDayLoadSignature(std::wstring& text, const TzMachineDay& day) {
    text += day.date;
    text += L'|';
    text += day.machineId;
    text += L':';
    for (const TzCycleSlot& slot : day.cycleSlots) oAppendCycleSlotLoads(text, slot);
    for (const TzArmCycleBound& bound : day.armCycleBounds) {
        text += bound.armId;
        text += L':';
        text += std::to_wstring(bound.cycleLimit);
        text += L';';
    }
    for (const TzCrewRelease& release : day.crewReleases) {
        text += L'|';
        text += gCrewReleaseKey(release);
    }
    text += L'\n';
}

void oAppendDayTradeoffPart(std::wstring& text, const TzMachineDay& day) {
    text += L'|';
    text += day.date;
    text += L':';
    text += day.machineId;
}

TzTextHash gTextHash(std::wstring_view text) {
    TzTextHash hash;
    for (const wchar_t c : text) {
        // Adding 1 lets a zero character change the hash too. The cast gives the character the
        // same value whether wchar_t is signed or not.
        hash.hash = gDayHashSum(gDayHashProduct(hash.hash, kDayHashBase), std::uint64_t{static_cast<std::uint32_t>(c)} + 1);
        hash.power = gDayHashProduct(hash.power, kDayHashBase);
    }
    hash.length = text.size();
    return hash;
}

// Multiplying by the second text's power moves the first hash past that text's characters, so a
// branch gets the hash of its days' joined text without writing it again.
TzTextHash gJoinedTextHash(const TzTextHash& first, const TzTextHash& second) {
    return {gDayHashSum(gDayHashProduct(first.hash, second.power), second.hash), gDayHashProduct(first.power, second.power),
            first.length + second.length};
}

// Climbs from the branch above the current leaf to the nearest one with a further child, then goes
// down to that child's first leaf. When no branch has one, the day becomes null, which marks the
// end. The iterator holds plain node pointers, so changing the list during a walk may free the
// nodes under it.
TzMachineDayList::const_iterator& TzMachineDayList::const_iterator::operator++() {
    for (std::size_t depth = height_; depth-- > 0;) {
        const TzNode* node = nodes_[depth];
        if (static_cast<std::size_t>(places_[depth]) + 1 >= node->children.size()) continue;
        ++places_[depth];
        oDescend(node->children[places_[depth]].get(), depth + 1);
        return *this;
    }
    day_ = nullptr;
    return *this;
}

// Records the path from `depth` down to the leftmost leaf; the entries above `depth` stay valid
// for the next climb.
void TzMachineDayList::const_iterator::oDescend(const TzNode* node, std::size_t depth) {
    while (!node->children.empty()) {
        nodes_[depth] = node;
        places_[depth] = 0;
        node = node->children.front().get();
        ++depth;
    }
    nodes_[depth] = node;
    height_ = depth;
    day_ = &node->day;
}

TzMachineDayList::TzMachineDayList(std::initializer_list<TzMachineDay> days) {
    for (const TzMachineDay& day : days) push_back(day);
}

TzMachineDayList::TzMachineDayList(const std::vector<TzMachineDay>& days) {
    for (const TzMachineDay& day : days) push_back(day);
}

TzMachineDayList::const_iterator TzMachineDayList::begin() const {
    const_iterator at;
    if (root_ != nullptr) at.oDescend(root_.get(), 0);
    return at;
}

const TzMachineDayList::TzNode* TzMachineDayList::gLeaf(std::size_t at) const {
    if (at >= size_) throw std::out_of_range("a machine day past the list");
    const TzNode* node = root_.get();
    for (std::size_t height = height_; height > 0; --height) {
        // Each level picks the child by division and keeps the remainder as the place within it:
        // with a fan of 4 and height 2, day 6 is in child 1 at place 2.
        const std::size_t below = gDayListCapacity(height - 1);
        node = node->children[at / below].get();
        at %= below;
    }
    return node;
}

const TzMachineDay& TzMachineDayList::operator[](std::size_t at) const { return gLeaf(at)->day; }

void TzMachineDayList::push_back(TzMachineDay day) {
    TzNodePtr leaf = gDayLeafNode(std::move(day));
    if (root_ == nullptr) {
        root_ = std::move(leaf);
    } else if (size_ == gDayListCapacity(height_)) {
        if (height_ + 1 >= kMaxHeight) throw std::length_error("too many machine days");
        root_ = gDayBranchNode({root_, gSingleDayNode(height_, std::move(leaf))});
        ++height_;
    } else {
        root_ = gAppendedDayNode(*root_, height_, size_, std::move(leaf));
    }
    // Counted last, so that an exception while the nodes are built leaves the list unchanged.
    ++size_;
}

// Size and height stay the same; a reference to the replaced day lasts only as long as something
// else holds its old leaf.
void TzMachineDayList::oReplace(std::size_t at, TzMachineDay day) {
    if (at >= size_) throw std::out_of_range("a machine day past the list");
    root_ = gReplacedDayNode(root_, height_, at, gDayLeafNode(std::move(day)));
}

std::vector<TzMachineDay> TzMachineDayList::gVector() const {
    std::vector<TzMachineDay> out;
    out.reserve(size_);
    for (const TzMachineDay& day : *this) out.push_back(day);
    return out;
}

void TzMachineDayList::oVisitDate(std::wstring_view date,
                                  const std::function<bool(std::size_t, const TzMachineDay&)>& visit) const {
    oVisitDates(date, date, visit);
}

void TzMachineDayList::oVisitDates(std::wstring_view from, std::wstring_view through,
                                   const std::function<bool(std::size_t, const TzMachineDay&)>& visit) const {
    // The result is dropped: the caller does not learn here whether `visit` ended the walk early.
    if (root_ != nullptr) qVisitDayDates(*root_, height_, 0, from, through, visit);
}

const TzMachineDaySums& TzMachineDayList::gSums() const {
    static const TzMachineDaySums none;
    return root_ != nullptr ? root_->sums : none;
}

bool TzMachineDayList::qSameParts(const TzMachineDayList& other, TzTextHash TzMachineDaySums::*part,
                                  bool TzMachineDaySums::*separatorInside,
                                  void (*write)(std::wstring&, const TzMachineDay&)) const {
    const TzMachineDaySums& a = gSums();
    const TzMachineDaySums& b = other.gSums();
    if (!(a.*part == b.*part)) return false;
    // With a separator inside an id, the text no longer shows where a day ends: one day on date d
    // with machine "m|e:n" writes "|d:m|e:n", the same as the two days d:m and e:n. Only the whole
    // texts can then be compared.
    if (a.*separatorInside || b.*separatorInside) return gDayListText(*this, write) == gDayListText(other, write);
    // Each day's part is the only one that holds its separator: equal texts have as many parts,
    // equal one by one.
    if (size_ != other.size_) return false;
    // Lists of one size have one height and one shape, so the two trees can be walked side by
    // side.
    return size_ == 0 || qSamePartsBelow(root_.get(), other.root_.get(), height_, part, write);
}

bool TzMachineDayList::qSameLoadSignature(const TzMachineDayList& other) const {
    return qSameParts(other, &TzMachineDaySums::load, &TzMachineDaySums::qLoadSeparatorInside,
                      oAppendDayLoadSignature);
}

// Looks at dates and machine ids alone, in list order; days that differ only in their loads count
// as the same here.
bool TzMachineDayList::qSameTradeoffDays(const TzMachineDayList& other) const {
    return qSameParts(other, &TzMachineDaySums::tradeoff, &TzMachineDaySums::qTradeoffSeparatorInside,
                      oAppendDayTradeoffPart);
}

bool TzMachineDayList::operator==(const TzMachineDayList& other) const {
    if (size_ != other.size_) return false;
    return size_ == 0 || qSameDayNodes(root_.get(), other.root_.get(), height_);
}

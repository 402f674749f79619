/*
 * Keeps layout answers by key so that a question is worked out once and then reused. TzLayoutStage
 * is shared by threads: a null entry marks a question being worked out, and others who need it
 * wait on the shard. TzLayoutCache looks in its own answers, then in those used from the stage,
 * then in its base. It notes what each state kept, so that qJoinsBase can test a state and
 * oJoinBase can pass its answers to the base.
 */
#include "scheduler/solve/layout_answer_cache.h"

// The question runs without the lock, so other keys of the shard stay available. It must not ask
// for its own key, or it would wait for itself forever.
const TqLayoutResult& TzLayoutStage::gAnswer(const TzLayoutKeyRef& key, const std::function<TqLayoutResult()>& ask) {
    TzShard& shard = shards_[key.hash % kShards];
    std::unique_lock<std::mutex> lock(shard.mutex);
    for (;;) {
        const auto at = shard.staged.find(key);
        if (at == shard.staged.end()) {
            shard.staged.emplace(key.text, nullptr);
            break;
        }
        if (at->second != nullptr) return *at->second;
        // A wake-up may be for another key of the shard, or follow a failure that removed this
        // entry, so the loop looks again; after a failure one waiter asks in turn.
        shard.answered.wait(lock);
    }
    lock.unlock();
    std::unique_ptr<TqLayoutResult> answer;
    try {
        answer = std::make_unique<TqLayoutResult>(ask());
    } catch (...) {
        lock.lock();
        shard.staged.erase(shard.staged.find(key));
        lock.unlock();
        shard.answered.notify_all();
        throw;
    }
    lock.lock();
    // Found anew, since other threads may have changed the map while the lock was off.
    std::unique_ptr<TqLayoutResult>& place = shard.staged.find(key)->second;
    place = std::move(answer);
    const TqLayoutResult& kept = *place;
    lock.unlock();
    shard.answered.notify_all();
    return kept;
}

void TzLayoutStage::oAskAhead(const TzLayoutKeyRef& key, const std::function<TqLayoutResult()>& ask) {
    TzShard& shard = shards_[key.hash % kShards];
    std::unique_lock<std::mutex> lock(shard.mutex);
    // Returns even when the answer is still pending, as nobody here needs it yet.
    if (shard.staged.contains(key)) return;
    shard.staged.emplace(key.text, nullptr);
    lock.unlock();
    std::unique_ptr<TqLayoutResult> answer;
    try {
        answer = std::make_unique<TqLayoutResult>(ask());
    } catch (...) {
        // The failure is swallowed and the entry removed below, so a later gAnswer asks again and
        // meets the error itself.
        answer = nullptr;
    }
    lock.lock();
    const auto place = shard.staged.find(key);
    if (answer != nullptr)
        place->second = std::move(answer);
    else
        shard.staged.erase(place);
    lock.unlock();
    shard.answered.notify_all();
}

const TqLayoutResult* TzLayoutCache::gFind(const TzLayoutKeyRef& key) const {
    if (!answers_.empty()) {
        const auto found = answers_.find(key);
        if (found != answers_.end()) return found->second;
    }
    if (!used_.empty()) {
        const auto found = used_.find(key);
        if (found != used_.end()) return found->second;
    }
    return base_ != nullptr ? base_->gFind(key) : nullptr;
}

const TqLayoutResult& TzLayoutCache::gKeep(std::wstring key, TqLayoutResult answer, bool qDerived) {
    // If the stage already has an answer for the key, that one is returned and this one is
    // dropped.
    if (stage_ != nullptr && !qDerived) return gStaged(TzLayoutKeyRef(key), [&] { return std::move(answer); });
    if (qDerived) derivedKeys_.insert(key);
    if (base_ != nullptr) notes_.push_back({noting_, key, TzLayoutKeyHash{}(key), qDerived});
    const TqLayoutResult& kept = *owned_.emplace_back(std::make_unique<TqLayoutResult>(std::move(answer)));
    // Keeping a key again redirects it to the newer answer; the older one stays in owned_, so
    // references to it hold.
    answers_[std::move(key)] = &kept;
    return kept;
}

const TqLayoutResult& TzLayoutCache::gStaged(const TzLayoutKeyRef& key, const std::function<TqLayoutResult()>& ask) {
    const TqLayoutResult& answer = stage_->gAnswer(key, ask);
    used_.emplace(key.text, &answer);
    notes_.push_back({noting_, key.text, key.hash, false});
    return answer;
}

std::size_t TzLayoutCache::size() const {
    // setAside_ keeps cleared answers in the count: 5 set aside and 2 kept since give 7, plus the
    // base's.
    return answers_.size() + setAside_ + (base_ != nullptr ? base_->size() : 0);
}

void TzLayoutCache::oNoteKeptFor(std::size_t state) { noting_ = state; }

bool TzLayoutCache::qJoinsBase(std::size_t state) const {
    for (const TzNote& note : notes_) {
        if (note.state != state || !base_->qHolds(note.gRef())) continue;
        // A key both sides hold is a clash only if either answer is derived.
        if (note.qDerived || base_->derivedKeys_.contains(note.gRef())) return false;
    }
    return true;
}

void TzLayoutCache::oJoinBase(std::size_t state) {
    for (const TzNote& note : notes_) {
        if (note.state != state || base_->qHolds(note.gRef())) continue;
        const auto& from = note.qDerived ? answers_ : used_;
        const auto found = from.find(note.gRef());
        if (found == from.end()) continue;
        // Only the pointer is passed on; a derived answer still belongs to this cache's owned_, a
        // used one to the stage.
        base_->answers_.emplace(note.key, found->second);
        if (!note.qDerived) continue;
        base_->derivedKeys_.insert(note.key);
        answers_.erase(found);
        if (const auto derived = derivedKeys_.find(note.gRef()); derived != derivedKeys_.end())
            derivedKeys_.erase(derived);
        ++setAside_;
    }
}

// Lookups here forget the answers, but owned_ and notes_ stay, so references already given out
// remain valid.
void TzLayoutCache::oSetAsideAll() {
    setAside_ += answers_.size();
    answers_.clear();
    derivedKeys_.clear();
    used_.clear();
}

void TzLayoutCache::oEndJoins() {
    notes_.clear();
    used_.clear();
}

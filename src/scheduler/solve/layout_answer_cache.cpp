#include "scheduler/solve/layout_answer_cache.h"

const TqLayoutResult& TzLayoutStage::gAnswer(const std::wstring& key, const std::function<TqLayoutResult()>& ask) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        const auto [at, qNew] = staged_.try_emplace(key);
        if (qNew) break;
        if (at->second != nullptr) return *at->second;
        answered_.wait(lock);
    }
    lock.unlock();
    std::unique_ptr<TqLayoutResult> answer;
    try {
        answer = std::make_unique<TqLayoutResult>(ask());
    } catch (...) {
        lock.lock();
        staged_.erase(key);
        lock.unlock();
        answered_.notify_all();
        throw;
    }
    lock.lock();
    std::unique_ptr<TqLayoutResult>& place = staged_.at(key);
    place = std::move(answer);
    const TqLayoutResult& kept = *place;
    lock.unlock();
    answered_.notify_all();
    return kept;
}

std::unique_ptr<TqLayoutResult> TzLayoutStage::gTake(const std::wstring& key) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto at = staged_.find(key);
    if (at == staged_.end()) return nullptr;
    std::unique_ptr<TqLayoutResult> answer = std::move(at->second);
    staged_.erase(at);
    return answer;
}

void TzLayoutStage::oSetAsideAll() {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [key, answer] : staged_)
        if (answer != nullptr) aside_.push_back(std::move(answer));
    staged_.clear();
}

const TqLayoutResult* TzLayoutCache::gFind(const std::wstring& key) const {
    if (!answers_.empty()) {
        const auto found = answers_.find(key);
        if (found != answers_.end()) return found->second.get();
    }
    if (!used_.empty()) {
        const auto found = used_.find(key);
        if (found != used_.end()) return found->second;
    }
    return base_ != nullptr ? base_->gFind(key) : nullptr;
}

const TqLayoutResult& TzLayoutCache::gKeep(std::wstring key, TqLayoutResult answer, bool qDerived) {
    if (stage_ != nullptr && !qDerived) return gStaged(std::move(key), [&] { return std::move(answer); });
    if (qDerived) derivedKeys_.insert(key);
    if (base_ != nullptr) notes_.push_back({noting_, key, qDerived});
    std::unique_ptr<TqLayoutResult>& place = answers_[std::move(key)];
    place = std::make_unique<TqLayoutResult>(std::move(answer));
    return *place;
}

const TqLayoutResult& TzLayoutCache::gStaged(std::wstring key, const std::function<TqLayoutResult()>& ask) {
    const TqLayoutResult& answer = stage_->gAnswer(key, ask);
    used_.emplace(key, &answer);
    notes_.push_back({noting_, std::move(key), false});
    return answer;
}

std::size_t TzLayoutCache::size() const {
    return answers_.size() + aside_.size() + (base_ != nullptr ? base_->size() : 0);
}

void TzLayoutCache::oNoteKeptFor(std::size_t state) { noting_ = state; }

bool TzLayoutCache::qJoinsBase(std::size_t state) const {
    for (const TzNote& note : notes_) {
        if (note.state != state || !base_->qHolds(note.key)) continue;
        if (note.qDerived || base_->derivedKeys_.contains(note.key)) return false;
    }
    return true;
}

void TzLayoutCache::oJoinBase(std::size_t state) {
    for (const TzNote& note : notes_) {
        if (note.state != state || base_->qHolds(note.key)) continue;
        std::unique_ptr<TqLayoutResult> answer;
        if (note.qDerived) {
            const auto own = answers_.find(note.key);
            if (own == answers_.end()) continue;
            answer = std::move(own->second);
            answers_.erase(own);
            base_->derivedKeys_.insert(note.key);
        } else {
            answer = stage_->gTake(note.key);
            if (answer == nullptr) continue;
        }
        base_->answers_.emplace(note.key, std::move(answer));
    }
}

void TzLayoutCache::oSetAsideAll() {
    for (auto& [key, answer] : answers_) aside_.push_back(std::move(answer));
    answers_.clear();
    derivedKeys_.clear();
    used_.clear();
}

void TzLayoutCache::oEndJoins() {
    notes_.clear();
    used_.clear();
}

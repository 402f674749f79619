#include "scheduler/solve/layout_answer_cache.h"

const TqLayoutResult* TzLayoutCache::gFind(const std::wstring& key) const {
    if (!answers_.empty()) {
        const auto found = answers_.find(key);
        if (found != answers_.end()) return &found->second;
    }
    return base_ != nullptr ? base_->gFind(key) : nullptr;
}

const TqLayoutResult& TzLayoutCache::gKeep(std::wstring key, TqLayoutResult answer, bool qDerived) {
    if (qDerived) derivedKeys_.insert(key);
    if (base_ != nullptr) notes_.push_back({noting_, key});
    return answers_.emplace(std::move(key), std::move(answer)).first->second;
}

std::size_t TzLayoutCache::size() const {
    return answers_.size() + aside_.size() + (base_ != nullptr ? base_->size() : 0);
}

void TzLayoutCache::oNoteKeptFor(std::size_t state) { noting_ = state; }

bool TzLayoutCache::qJoinsBase(std::size_t state) const {
    for (const TzKeptNote& note : notes_) {
        if (note.state != state || !qHolds(note.key) || !base_->qHolds(note.key)) continue;
        if (derivedKeys_.contains(note.key) || base_->derivedKeys_.contains(note.key)) return false;
    }
    return true;
}

void TzLayoutCache::oJoinBase(std::size_t state) {
    for (const TzKeptNote& note : notes_) {
        if (note.state != state || !qHolds(note.key)) continue;
        TzAnswers::node_type node = answers_.extract(note.key);
        const bool qDerived = derivedKeys_.erase(note.key) > 0;
        if (base_->qHolds(note.key)) {
            aside_.push_back(std::move(node));
            continue;
        }
        if (qDerived) base_->derivedKeys_.insert(note.key);
        base_->answers_.insert(std::move(node));
    }
}

void TzLayoutCache::oSetAsideAll() {
    while (!answers_.empty()) aside_.push_back(answers_.extract(answers_.begin()));
    derivedKeys_.clear();
}

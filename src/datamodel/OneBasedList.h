#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// The program numbers its lists from 1. These containers keep that numbering at their interface,
// hold at most a fixed capacity, and never hand out a slot beyond their count.

// A list of plain values.
template <typename T> class OneBasedList
{
public:
    explicit OneBasedList(int capacity) : capacity_(capacity) {}

    int count() const { return static_cast<int>(items_.size()); }
    int capacity() const { return capacity_; }
    bool isFull() const { return count() >= capacity_; }
    bool inRange(int i) const { return i >= 1 && i <= count(); }

    T& operator[](int i) { return items_.at(index(i)); }
    const T& operator[](int i) const { return items_.at(index(i)); }

    // False (and nothing stored) when the list is full.
    bool append(T value)
    {
        if (isFull())
            return false;
        items_.push_back(std::move(value));
        return true;
    }
    void clear() { items_.clear(); }
    // Grows with default values or shrinks; never beyond the capacity.
    void resize(int n) { items_.resize(static_cast<size_t>(std::clamp(n, 0, capacity_))); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    size_t index(int i) const
    {
        if (!inRange(i))
            throw std::out_of_range("list index out of range");
        return static_cast<size_t>(i - 1);
    }

    int capacity_;
    std::vector<T> items_;
};

// A list of records that it owns. Records stay at one address for their life (scriptable values
// point into them); copying the list copies every record.
template <typename T> class RecordList
{
public:
    explicit RecordList(int capacity) : capacity_(capacity) {}
    RecordList(const RecordList& other) : capacity_(other.capacity_) { copyFrom(other); }
    RecordList& operator=(const RecordList& other)
    {
        if (this != &other) {
            capacity_ = other.capacity_;
            copyFrom(other);
        }
        return *this;
    }
    RecordList(RecordList&&) noexcept = default;
    RecordList& operator=(RecordList&&) noexcept = default;

    int count() const { return static_cast<int>(items_.size()); }
    int capacity() const { return capacity_; }
    bool isFull() const { return count() >= capacity_; }
    bool inRange(int i) const { return i >= 1 && i <= count(); }

    // The record at a 1-based index; throws for an index that holds none.
    T& operator[](int i) { return *items_.at(index(i)); }
    const T& operator[](int i) const { return *items_.at(index(i)); }
    // The record at a 1-based index, or nullptr.
    T* find(int i) { return inRange(i) ? items_[static_cast<size_t>(i - 1)].get() : nullptr; }
    const T* find(int i) const { return inRange(i) ? items_[static_cast<size_t>(i - 1)].get() : nullptr; }

    // A new default record at the end, or nullptr when the list is full.
    T* add()
    {
        if (isFull())
            return nullptr;
        items_.push_back(std::make_unique<T>());
        return items_.back().get();
    }
    void clear() { items_.clear(); }
    // Exchanges the records at two 1-based indexes (each keeps its address).
    void swap(int i, int j) { std::swap(items_.at(index(i)), items_.at(index(j))); }
    // Removes the record at a 1-based index; later records move up by one.
    void removeAt(int i) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index(i))); }

    struct Iterator
    {
        typename std::vector<std::unique_ptr<T>>::const_iterator it;
        T& operator*() const { return **it; }
        T* operator->() const { return it->get(); }
        Iterator& operator++()
        {
            ++it;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return it != o.it; }
    };
    Iterator begin() const { return {items_.begin()}; }
    Iterator end() const { return {items_.end()}; }

private:
    size_t index(int i) const
    {
        if (!inRange(i))
            throw std::out_of_range("record index out of range");
        return static_cast<size_t>(i - 1);
    }
    void copyFrom(const RecordList& other)
    {
        items_.clear();
        items_.reserve(other.items_.size());
        for (const auto& r : other.items_)
            items_.push_back(std::make_unique<T>(*r));
    }

    int capacity_;
    std::vector<std::unique_ptr<T>> items_;
};

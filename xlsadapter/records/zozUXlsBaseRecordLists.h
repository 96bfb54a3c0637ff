// Owning lists: the generic one, the record list that keeps a running total of
// the bytes its records take in the stream, and the list of row/column records
// with its search by column. The typed forms hand out the item class itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "zozUXlsBaseRecords.h"

namespace zoz {

enum class TListNotification : uint8_t { Added, Removed };

// A list that owns its objects and frees them when they are removed.
template <class T>
class TBaseList {
public:
    using value_type = std::unique_ptr<T>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    TBaseList() = default;
    // Frees the items last first; a list going away notifies nothing.
    virtual ~TBaseList() {
        while (!FList.empty()) FList.pop_back();
    }
    TBaseList(const TBaseList&) = delete;
    TBaseList& operator=(const TBaseList&) = delete;

    size_t Count() const noexcept { return FList.size(); }
    bool IsEmpty() const noexcept { return FList.empty(); }
    T* Items(size_t index) const {
        XlsCheck(index < FList.size(), Msg::ChkIndexOutOfRange);
        return FList[index].get();
    }
    T* operator[](size_t index) const { return Items(index); }
    const_iterator begin() const noexcept { return FList.begin(); }
    const_iterator end() const noexcept { return FList.end(); }

    // Returns the index of the new item.
    size_t Add(std::unique_ptr<T> aItem) {
        CheckItem(aItem.get());
        return Append(std::move(aItem));
    }
    void Insert(size_t index, std::unique_ptr<T> aItem) {
        XlsCheck(index <= FList.size(), Msg::ChkIndexOutOfRange);
        CheckItem(aItem.get());
        InsertAccepted(index, std::move(aItem));
    }
    // Removes and frees the item.
    void Delete(size_t index) { Extract(index); }
    // Removes the item and hands it to the caller.
    std::unique_ptr<T> Extract(size_t index) {
        XlsCheck(index < FList.size(), Msg::ChkIndexOutOfRange);
        std::unique_ptr<T> item = std::move(FList[index]);
        FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(index));
        Notify(*item, TListNotification::Removed);
        return item;
    }
    // Puts aItem at index and frees the item that was there.
    void SetItem(size_t index, std::unique_ptr<T> aItem) {
        XlsCheck(index < FList.size(), Msg::ChkIndexOutOfRange);
        CheckItem(aItem.get());
        Notify(*FList[index], TListNotification::Removed);
        FList[index] = std::move(aItem);
        Notify(*FList[index], TListNotification::Added);
    }
    // Room for aCount items in all, so that adding up to there moves nothing.
    void Reserve(size_t aCount) { FList.reserve(aCount); }
    // Frees every item, last first.
    void Clear() {
        while (!FList.empty()) Extract(FList.size() - 1);
    }

protected:
    // True when the item may be held by this list (typed lists restrict it).
    virtual bool Accepts(const T& /*aItem*/) const { return true; }
    // Called after an item enters the list and after it leaves it (before it
    // is freed).
    virtual void Notify(T& /*aItem*/, TListNotification /*action*/) {}

    // The way in for an item already known to be accepted (a typed list's
    // item, whose class its static type shows): only its presence is checked.
    size_t Append(std::unique_ptr<T> aItem) {
        XlsCheck(aItem != nullptr);
        FList.push_back(std::move(aItem));
        Notify(*FList.back(), TListNotification::Added);
        return FList.size() - 1;
    }
    // Insert for an item already known to be accepted.
    void InsertAccepted(size_t index, std::unique_ptr<T> aItem) {
        XlsCheck(index <= FList.size(), Msg::ChkIndexOutOfRange);
        XlsCheck(aItem != nullptr);
        T& item = *aItem;
        FList.insert(FList.begin() + static_cast<std::ptrdiff_t>(index), std::move(aItem));
        Notify(item, TListNotification::Added);
    }

    std::vector<value_type> FList;

private:
    void CheckItem(const T* aItem) const { XlsCheck(aItem != nullptr && Accepts(*aItem)); }
};

// Records with the bytes they take in the stream kept as a running total: a
// record adds its TotalSize when it enters and takes it away when it leaves;
// a record that changes its size while in the list reports it with AdaptSize.
class TBaseRecordList : public TBaseList<TBaseRecord> {
public:
    ~TBaseRecordList() override;

    int64_t TotalSize() const noexcept { return FTotalSize; }
    void AdaptSize(int64_t Delta) noexcept { FTotalSize += Delta; }
    // Appends deep copies of the records of aList.
    void CopyFrom(const TBaseRecordList& aList);
    // Writes every record in list order.
    void SaveToStream(TDataOutput& DataStream) const;

protected:
    void Notify(TBaseRecord& aItem, TListNotification action) override;

    int64_t FTotalSize = 0;
};

class TBaseRowColRecordList;

// The typed face of a record list: items go in and come out as T. A record
// added through it is a T by its static type; one that enters through the
// untyped face is checked to be a T. So the accessors are sound.
template <class T, class Base = TBaseRecordList>
class TRecordList : public Base {
    static_assert(std::is_base_of_v<TBaseRecord, T>);
    static_assert(!std::is_base_of_v<TBaseRowColRecordList, Base> || std::is_base_of_v<TBaseRowColRecord, T>,
                  "a row/column list holds row/column records only");

public:
    class const_iterator {
    public:
        using inner = typename Base::const_iterator;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        explicit const_iterator(inner it) : FIt(it) {}
        T* operator*() const { return static_cast<T*>(FIt->get()); }
        const_iterator& operator++() { ++FIt; return *this; }
        const_iterator operator++(int) { auto old = *this; ++FIt; return old; }
        bool operator==(const const_iterator&) const = default;

    private:
        inner FIt{};
    };

    T* Items(size_t index) const { return static_cast<T*>(Base::Items(index)); }
    T* operator[](size_t index) const { return Items(index); }
    const_iterator begin() const noexcept { return const_iterator(Base::begin()); }
    const_iterator end() const noexcept { return const_iterator(Base::end()); }

    // The static type already makes the item a T: no class check.
    size_t Add(std::unique_ptr<T> aItem) { return Base::Append(std::move(aItem)); }
    void Insert(size_t index, std::unique_ptr<T> aItem) { Base::InsertAccepted(index, std::move(aItem)); }
    void SetItem(size_t index, std::unique_ptr<T> aItem) { Base::SetItem(index, std::move(aItem)); }
    std::unique_ptr<T> Extract(size_t index) {
        return std::unique_ptr<T>(static_cast<T*>(Base::Extract(index).release()));
    }

protected:
    bool Accepts(const TBaseRecord& aItem) const override {
        return dynamic_cast<const T*>(&aItem) != nullptr && Base::Accepts(aItem);
    }
};

// Records that begin with row and column. Sorted by column when Sorted is set;
// Find searches by column, sorting first when needed.
class TBaseRowColRecordList : public TBaseRecordList {
public:
    bool Sorted() const noexcept { return FSorted; }
    // Keeps Sorted: the caller inserts at the place Find gave. Every other way
    // in (Add, SetItem) may break the order and clears it.
    void Insert(size_t index, std::unique_ptr<TBaseRecord> aItem);
    // Orders the records by column, keeping the order of equal columns.
    void Sort();
    // Binary search by column. Returns whether a record with aColumn exists;
    // Index is its position, or the position where it would be inserted.
    bool Find(int32_t aColumn, size_t& Index);

    void ArrangeInsertRowsAndCols(int32_t aRowPos, int32_t aRowCount, int32_t aColPos, int32_t aColCount,
                                  const TSheetInfo& SheetInfo);
    void ArrangeCopyRowsAndCols(int32_t RowOffset, int32_t ColOffset);
    // Only the records inside the cell range.
    void SaveRangeToStream(TDataOutput& DataStream, const TXlsCellRange& CellRange) const;
    int64_t TotalRangeSize(const TXlsCellRange& CellRange) const;

    TBaseRowColRecord* Items(size_t index) const {
        return static_cast<TBaseRowColRecord*>(TBaseRecordList::Items(index));
    }
    TBaseRowColRecord* operator[](size_t index) const { return Items(index); }

protected:
    bool Accepts(const TBaseRecord& aItem) const override {
        return dynamic_cast<const TBaseRowColRecord*>(&aItem) != nullptr;
    }
    void Notify(TBaseRecord& aItem, TListNotification action) override;
    // Insert for a record already known to be accepted; keeps Sorted as
    // Insert does.
    void InsertAccepted(size_t index, std::unique_ptr<TBaseRecord> aItem);

    bool FSorted = true;  // an empty list is in order
};

// A row/column list of T (T derives from TBaseRowColRecord).
template <class T>
using TRowColRecordList = TRecordList<T, TBaseRowColRecordList>;

}  // namespace zoz

// The data bytes of one record. Cell records, the bulk of every sheet, carry
// 6 to 16 bytes: those live inside the record object itself, so loading a
// cell costs one allocation and reading its fields touches one cache line.
// Longer data goes to the heap. The size is fixed once made.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace zoz {

class TRecordData {
public:
    static constexpr size_t kInlineSize = 16;

    TRecordData() noexcept = default;
    // aSize zero bytes.
    explicit TRecordData(size_t aSize);
    TRecordData(std::span<const uint8_t> aBytes);          // NOLINT(google-explicit-constructor)
    TRecordData(const std::vector<uint8_t>& aBytes) : TRecordData(std::span<const uint8_t>(aBytes)) {}  // NOLINT
    TRecordData(std::initializer_list<uint8_t> aBytes)
        : TRecordData(std::span<const uint8_t>(aBytes.begin(), aBytes.size())) {}
    TRecordData(const TRecordData& aOther) : TRecordData(aOther.Span()) {}
    TRecordData(TRecordData&& aOther) noexcept;
    TRecordData& operator=(const TRecordData& aOther);
    TRecordData& operator=(TRecordData&& aOther) noexcept;
    ~TRecordData() = default;

    size_t size() const noexcept { return FSize; }
    bool empty() const noexcept { return FSize == 0; }
    const uint8_t* data() const noexcept { return FHeap ? FHeap.get() : FInline.data(); }
    uint8_t* data() noexcept { return FHeap ? FHeap.get() : FInline.data(); }
    const uint8_t* begin() const noexcept { return data(); }
    const uint8_t* end() const noexcept { return data() + FSize; }

    std::span<const uint8_t> Span() const noexcept { return {data(), FSize}; }
    std::span<uint8_t> Span() noexcept { return {data(), FSize}; }
    operator std::span<const uint8_t>() const noexcept { return Span(); }  // NOLINT(google-explicit-constructor)
    operator std::span<uint8_t>() noexcept { return Span(); }              // NOLINT(google-explicit-constructor)

private:
    std::unique_ptr<uint8_t[]> FHeap;  // set when the data does not fit inline
    uint32_t FSize = 0;
    std::array<uint8_t, kInlineSize> FInline{};
};

}  // namespace zoz

// Records of the workbook structure and of workbook-wide settings: the
// section frame (BOF, EOF), the sheet directory entry, code names, the
// template and macro markers, drawing object headers, and the Boolean
// settings records.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUXlsBaseRecords.h"

namespace zoz {

// BOF: starts a section. Only BIFF8 (version 0x0600) is accepted.
class TBOFRecord final : public TRecordClass<TBOFRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0809;
    static constexpr size_t kOffVersion = 0;
    static constexpr size_t kOffBOFType = 2;
    static constexpr uint16_t kBiff8Version = 0x0600;
    // Section kinds.
    static constexpr uint16_t kGlobals = 0x0005;
    static constexpr uint16_t kWorksheet = 0x0010;
    static constexpr uint16_t kChart = 0x0020;

    // Fails with "Record with ID 0x809 is invalid" for fewer than 4 data bytes
    // and with "Template file is saved with an invalid Excel version" for
    // any version but BIFF8.
    TBOFRecord(uint16_t aId, TRecordData aData);

    uint16_t BOFType() const { return GetWord(FData, kOffBOFType); }
};

class TEOFRecord final : public TRecordClass<TEOFRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x000A;
    using TRecordClass::TRecordClass;
};

// BOUNDSHEET: the stream position of a sheet's BOF, its option flags and its
// name (8-bit character count).
class TBoundSheetRecord : public TRecordClass<TBoundSheetRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0085;
    static constexpr size_t kOffOffset = 0;
    static constexpr size_t kOffOptionFlags = 4;
    static constexpr size_t kOffSheetName = 6;

    using TRecordClass::TRecordClass;

    uint32_t Offset() const { return GetCardinal(FData, kOffOffset); }
    void SetOffset(uint32_t aOffset) { SetCardinal(FData, kOffOffset, aOffset); }
    uint16_t OptionFlags() const { return GetWord(FData, kOffOptionFlags); }
    void SetOptionFlags(uint16_t v) { SetWord(FData, kOffOptionFlags, v); }
    WideString SheetName() const;
};

// CODENAME: the VBA name of the workbook or of a sheet.
class TCodeNameRecord final : public TRecordClass<TCodeNameRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x01BA;
    static constexpr size_t kOffName = 0;

    using TRecordClass::TRecordClass;
    static std::unique_ptr<TCodeNameRecord> CreateNew(std::u16string_view aName);

    WideString SheetName() const;
};

// TEMPLATE: present (and empty) in a workbook saved as a template.
class TTemplateRecord final : public TRecordClass<TTemplateRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0060;
    using TRecordClass::TRecordClass;

    static void SaveNewRecord(TDataOutput& DataStream);
    static int64_t GetSize(bool HasTemplate) { return HasTemplate ? 4 : 0; }
};

// OBJ: a drawing object, as a run of sub-records. When the first one is the
// common object data (21), the word at offset 4 is its object type.
class TObjRecord final : public TRecordClass<TObjRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x005D;
    static constexpr size_t kOffObjId = 0;
    static constexpr size_t kOffCmoId = 4;
    static constexpr uint16_t kCommonObjectData = 21;

    using TRecordClass::TRecordClass;

    uint16_t ObjId() const { return GetWord(FData, kOffObjId); }
    bool HasCmo() const { return ObjId() == kCommonObjectData; }
    // Only meaningful when HasCmo.
    uint16_t CmoId() const { return GetWord(FData, kOffCmoId); }
};

// TXO: the text of a text box or comment; the text itself follows in
// CONTINUE records.
class TTXORecord final : public TRecordClass<TTXORecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x01B6;
    static constexpr size_t kDataSize = 18;
    static constexpr uint16_t kNewOptions = 0x0212;

    using TRecordClass::TRecordClass;
    static std::unique_ptr<TTXORecord> CreateFromData();
};

// OBPROJ: marks a workbook that carries a macro project.
class TObProjRecord final : public TRecordClass<TObProjRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x00D3;
    using TRecordClass::TRecordClass;
};

// A record holding one 16-bit value at offset 0 that is read as a Boolean.
class TWordFlagRecord : public TBaseRecord {
public:
    static constexpr size_t kOffValue = 0;
    using TBaseRecord::TBaseRecord;

protected:
    uint16_t FlagWord() const { return GetWord(FData, kOffValue); }
    void SetFlagWord(uint16_t v) { SetWord(FData, kOffValue, v); }
};

class T1904Record final : public TRecordClass<T1904Record, TWordFlagRecord> {
public:
    static constexpr uint16_t kId = 0x0022;
    using TRecordClass::TRecordClass;
    bool Is1904() const { return FlagWord() == 1; }
    void SetIs1904(bool v) { SetFlagWord(v ? 1 : 0); }
};

class TPrecisionRecord final : public TRecordClass<TPrecisionRecord, TWordFlagRecord> {
public:
    static constexpr uint16_t kId = 0x000E;
    using TRecordClass::TRecordClass;
    bool PrecisionAsDisplayed() const { return FlagWord() == 0; }
    void SetPrecisionAsDisplayed(bool v) { SetFlagWord(v ? 0 : 1); }
};

class TBookBoolRecord final : public TRecordClass<TBookBoolRecord, TWordFlagRecord> {
public:
    static constexpr uint16_t kId = 0x00DA;
    using TRecordClass::TRecordClass;
    bool SaveExternalLinkValues() const { return FlagWord() != 1; }
    void SetSaveExternalLinkValues(bool v) { SetFlagWord(v ? 0 : 1); }
};

class TRefModeRecord final : public TRecordClass<TRefModeRecord, TWordFlagRecord> {
public:
    static constexpr uint16_t kId = 0x000F;
    using TRecordClass::TRecordClass;
    bool IsR1C1() const { return FlagWord() != 1; }
    void SetIsR1C1(bool v) { SetFlagWord(v ? 0 : 1); }
};

// AUTOFILTERINFO: the number of AutoFilter drop-down arrows of a sheet.
class TAutoFilterInfoRecord final : public TRecordClass<TAutoFilterInfoRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x009D;
    static constexpr size_t kOffDropDownCount = 0;
    using TRecordClass::TRecordClass;
    uint16_t DropDownCount() const { return GetWord(FData, kOffDropDownCount); }
    void SetDropDownCount(uint16_t v) { SetWord(FData, kOffDropDownCount, v); }
};

}  // namespace zoz

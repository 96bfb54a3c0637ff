// Reading the workbook stream record by record: the factory that turns an
// identifier into a record object of its class, and the reader of one record
// together with its CONTINUE chain and the records that belong to it.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUXlsBaseRecords.h"

namespace zoz {

// A record object of the class for aId, owning aData; identifiers the engine
// does not interpret become a plain TBaseRecord. FILEPASS is refused with
// "File is password protected".
std::unique_ptr<TBaseRecord> CreateRecord(uint16_t aId, TRecordData aData);

// Reads the header of the next record. When fewer than four bytes are left
// the header becomes that of an EOF record without data.
void ReadRecordHeader(TDataInput& DataStream, TRecordHeader& RecordHeader);

// Reads the record whose header is RecordHeader (the stream stands just after
// it) with its CONTINUE records, or with the record that belongs to it: the
// ARRAY or TABLE of a FORMULA, the HLINKTOOLTIP of an HLINK. RecordHeader is
// left holding the header of the record that follows. A TABLE, ARRAY or
// HLINKTOOLTIP that follows any other record, and a STRING that follows
// anything but a formula, shared formula, array or table, fail with "Error
// reading Excel records. File invalid".
std::unique_ptr<TBaseRecord> LoadRecord(TDataInput& DataStream, TRecordHeader& RecordHeader);

// LoadRecord in two steps, for readers that keep some records as bytes.
// ReadRecordBody reads the data of the record whose header is RecordHeader
// and the header after it, which RecordHeader then holds.
TRecordData ReadRecordBody(TDataInput& DataStream, TRecordHeader& RecordHeader);
// True when a record with this identifier, following a record, needs that
// record as an object: it continues it or belongs to it.
bool NeedsRecordBefore(uint16_t aNextId) noexcept;
// Makes the object of a record ReadRecordBody read and takes what follows
// it, as LoadRecord does; RecordHeader holds the header after the body.
std::unique_ptr<TBaseRecord> CompleteRecord(TDataInput& DataStream, TRecordHeader& RecordHeader, uint16_t aId,
                                            TRecordData aData);

}  // namespace zoz

// The bulk of a worksheet read from a stream image: value cells and ROW
// records that follow each other, DBCELL records between them, taken as one
// run. The run's records are found first, by their headers alone; then they
// are checked and made; then the sheet gets them in the order read, up to the first that fails, whose error
// is raised, as reading them one at a time would raise it there.
#pragma once

#include "zozUDataStream.h"
#include "zozUXlsBaseRecords.h"

namespace zoz {

class TCells;
class TSST;

// Reads the run that starts with the record whose header aHeader holds, the
// input standing at its data, into aCells, whose cells must still be kept
// as bytes. A record that continues or has a record of its own after it
// ends the run before it, as does a multi-cell record the kept cells refuse,
// the end of what the image holds, and any record of another kind; the
// input and aHeader are left at the record that ended the run. Returns false
// when that is the first one: nothing was read.
bool LoadCellRun(TMemoryDataInput& aInput, TRecordHeader& aHeader, TCells& aCells, TSST& aSST);

}  // namespace zoz

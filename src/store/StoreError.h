#pragma once
#include "store/DrillError.h"

// What went wrong with a data file. Each cause has its own words: a learner told that a file is
// damaged may rebuild it and lose the statistics, so a locked or read-only file must never be
// called damaged.
enum class StoreFault {
    Other,        // anything else: the engine's reason is shown
    Missing,      // the file is not there
    ReadOnly,     // the file or its folder may not be written (reading needs the folder too)
    Busy,         // another program holds the file
    CannotOpen,   // the file exists but cannot be opened
    NotADataFile, // wrong password, or no data file of this program
    Damaged,      // a page failed its authentication or integrity check
    DiskFull      // no room left to write
};

// An error of the data layer.
class StoreError : public DrillError {
  public:
    explicit StoreError(const QString& message, StoreFault fault = StoreFault::Other)
        : DrillError(message), m_fault(fault)
    {
    }
    StoreFault fault() const { return m_fault; }

  private:
    StoreFault m_fault;
};

// The Chinese text of a fault of data file `file` (an absolute path); `detail` is the engine's reason,
// shown where the cause is not one of the known ones.
QString storeFaultText(StoreFault fault, const QString& file, const QString& detail = {});
StoreError storeFaultError(StoreFault fault, const QString& file, const QString& detail = {});

// The fault an SQLite result code stands for. `verified`: the file has been read with this key before
// (a file that is no data file then counts as damaged). `writable`: the file and its folder may be
// written. `bareError`: SQLITE_ERROR came without a message of its own; the engine then repeats the
// error that a page failing its check left behind ("SQL logic error"), which means damage.
StoreFault classifyEngineFault(int resultCode, bool verified, bool writable, bool bareError = false);
// Whether the file and the folder it is in may be written by this process.
bool fileAndFolderWritable(const QString& file);

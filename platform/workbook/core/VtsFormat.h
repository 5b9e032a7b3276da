#pragma once
// Internal to the workbook core: what the .vts reader and writer share. The limits are one set
// for both sides: the reader refuses what exceeds them, and the writer refuses to produce a file
// its own reader would refuse (the file on disk is then left as it was).
#include "platform/workbook/core/VtsPackage.h"

#include <QString>

namespace wb::vts {

inline constexpr qint64 MaxFileSize = 256ll * 1024 * 1024;
inline constexpr qint64 MaxPartSize = VtsPackageReader::MaxEntrySize;   // one unpacked part
inline constexpr qint64 MaxPackageSize = VtsPackageReader::MaxTotalSize; // all parts together
inline constexpr int MaxSheets = 4096;
inline constexpr int MaxSharedStrings = 4 * 1024 * 1024;
inline constexpr int MaxStyles = 1024 * 1024;
inline constexpr int MaxDefinedNames = 64 * 1024;

inline constexpr const char *NsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char *NsRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char *NsPkgRel = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char *RelOffice = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char *RelSheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr const char *RelStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char *RelStrings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";

// XML 1.0 cannot carry most control characters; spreadsheet files write them as _xHHHH_ (and a
// literal "_xHHHH_" text as "_x005F_xHHHH_"). Every text written goes through escapeText and
// every text read through unescapeText.
QString escapeText(const QString &s);
QString unescapeText(const QString &s);

} // namespace wb::vts

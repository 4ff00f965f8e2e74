// The host's log file (--log) and its lifecycle notes: the library's messages as they arrive, with
// their time of arrival, and "# ..." lines for what the host itself does.
#pragma once

#include <windows.h>

#include <string>

namespace zonara_host {

// Opens the log for appending; false when it cannot be opened.
bool OpenLog(const std::wstring& path);
void CloseLog();

// "2027-01-03 10:55:17.123"
std::wstring Timestamp(const SYSTEMTIME& t);
// One line, written at once.
void AppendLog(const std::wstring& line);
// A "# ..." line in the log, and the same text in the status list.
void Note(const std::wstring& text);

}  // namespace zonara_host

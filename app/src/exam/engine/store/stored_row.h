#pragma once

#include "core/store/sql_row.h"
#include "exam/engine/store/attempt_record.h"
#include "exam/engine/store/journal_entry.h"
#include "exam/engine/store/media_row.h"
#include "exam/engine/store/outbox_item.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorlan {

// Opens a sealed column value into its plain text.
using Unseal = std::function<std::string(const SqlBlob &)>;

// Columns of the kinds SqlRow does not read itself. A value of another
// storage class is a DatabaseError, as with SqlRow.
std::optional<SqlBlob> optBlobColumn(const SqlRow &row, std::string_view column);
SqlBlob blobColumn(const SqlRow &row, std::string_view column);
double realColumn(const SqlRow &row, std::string_view column);
// Booleans are stored as 0 and 1; anything but 0 reads as true.
bool flagColumn(const SqlRow &row, std::string_view column);

// The records of the exam store, from rows selected with every column of
// their table. Sealed columns go through `unseal`.
JournalEntry readJournalEntry(const SqlRow &row, const Unseal &unseal);
OutboxItem readOutboxItem(const SqlRow &row, const Unseal &unseal);
AttemptRecord readAttemptRecord(const SqlRow &row, const Unseal &unseal);
MediaRow readMediaRow(const SqlRow &row);

} // namespace quorlan

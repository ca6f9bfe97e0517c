/*
 * Builds the exam store's records from database rows, one column at a time. SqlRow reads text and
 * integers itself; the helpers here add blobs, reals and flags, and report a value of the wrong
 * storage class as a DatabaseError. Sealed columns are unsealed before their text is parsed, and
 * JSON columns are turned into lists and maps. A failure in one column leaves by exception, so a
 * caller gets a whole record or none.
 */
#include "exam/engine/store/stored_row.h"

#include "core/store/database_error.h"
#include "exam/engine/store/stored_enum.h"

#include <sqlite3.h>
#include <utility>

namespace quorlan {

namespace {

// Being noreturn, it lets the column readers end on this call without a return value.
[[noreturn]] void throwMismatch(std::string_view column, const char *kind) {
    throw DatabaseError("column " + std::string(column) + " does not hold " + kind,
                        SQLITE_MISMATCH);
}

// An object keyed by module id as decimal text.
template <class Read> auto moduleKeyed(const std::string &text, Read read) {
    // JSON object keys are text, so module ids have to be parsed back: {"11": 3} becomes a map
    // from 11 to 3. A key that is no integer fails the whole column.
    const Json document = parseJson(text);
    const JsonReader reader = JsonReader::of(document);
    std::map<std::int64_t, std::invoke_result_t<Read &, const JsonReader &, const std::string &>>
        out;
    for (const auto &[key, value] : document.items()) {
        const auto id = parseIntegerKey(key);
        if (!id)
            detail::throwIntegerKeyError("$", key);
        // The reader looks the value up by the key's own text, so it gets the key and not the
        // parsed id.
        out[*id] = read(reader, key);
    }
    return out;
}

// The list keeps the order of the stored array, and an element that fails is named by its index.
std::vector<ModuleContent> readModuleMeta(const std::string &text) {
    const Json document = parseJson(text);
    if (!document.is_array())
        detail::throwKindError("Expected a JSON array at ", "$", document);
    std::vector<ModuleContent> out;
    for (std::size_t i = 0; i < document.size(); ++i)
        out.push_back(
            ModuleContent::fromJson(JsonReader::of(document[i], "$[" + std::to_string(i) + "]")));
    return out;
}

} // namespace

std::optional<SqlBlob> optBlobColumn(const SqlRow &row, std::string_view column) {
    const SqlValue &value = row.value(column);
    // Only SQL NULL counts as absent. An empty blob is still a value, and text or a number is a
    // mismatch.
    if (std::holds_alternative<std::nullptr_t>(value))
        return std::nullopt;
    if (const SqlBlob *blob = std::get_if<SqlBlob>(&value))
        return *blob;
    throwMismatch(column, "a blob");
}

// For columns that must be filled: NULL, which optBlobColumn lets through, is a mismatch here.
SqlBlob blobColumn(const SqlRow &row, std::string_view column) {
    if (auto blob = optBlobColumn(row, column))
        return std::move(*blob);
    throwMismatch(column, "a blob");
}

// NULL and text are mismatches; text is not converted even when it spells a number.
double realColumn(const SqlRow &row, std::string_view column) {
    const SqlValue &value = row.value(column);
    if (const double *real = std::get_if<double>(&value))
        return *real;
    // A REAL column keeps a whole number it was given as an integer.
    if (const std::int64_t *integer = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*integer);
    throwMismatch(column, "a real");
}

bool flagColumn(const SqlRow &row, std::string_view column) {
    return row.integer(column) != 0;
}

JournalEntry readJournalEntry(const SqlRow &row, const Unseal &unseal) {
    JournalEntry entry;
    entry.attemptId = row.integer("attempt_id");
    entry.seq = row.integer("seq");
    entry.moduleId = row.integer("module_id");
    entry.qid = row.optInteger("qid");
    // A name that is no member throws std::invalid_argument instead of falling back to a default.
    entry.op = storedEnum<JournalOp>(row.text("op"));
    // The value is optional, so unseal runs only when there is a blob; otherwise the entry has no
    // value.
    if (auto sealed = optBlobColumn(row, "value"))
        entry.value = unseal(*sealed);
    entry.monoMs = row.integer("mono_ms");
    entry.wallMs = row.integer("wall_ms");
    return entry;
}

OutboxItem readOutboxItem(const SqlRow &row, const Unseal &unseal) {
    OutboxItem item;
    item.id = row.integer("id");
    item.attemptId = row.integer("attempt_id");
    // The attempt kind is stored by its wire name, while lane, kind and state are stored by member
    // name. Reading and writing a column must use the same one of the two forms.
    item.attemptKind = fromWire<AttemptKind>(row.text("attempt_kind"));
    item.lane = storedEnum<OutboxLane>(row.text("lane"));
    item.kind = storedEnum<OutboxKind>(row.text("kind"));
    item.idemKey = row.text("idem_key");
    // The column holds sealed bytes, so it can be parsed only after unsealing. A NULL payload is
    // an error, unlike the optional value of a journal entry.
    item.payload = parseJson(unseal(blobColumn(row, "payload")));
    if (!item.payload.is_object())
        detail::throwKindError("Expected a JSON object at ", "$", item.payload);
    item.coversModule = row.optInteger("covers_module");
    item.coversSeq = row.optInteger("covers_seq");
    item.state = storedEnum<OutboxState>(row.text("state"));
    item.tries = row.integer("tries");
    item.serverFailures = row.integer("server_failures");
    item.nextAtMs = row.integer("next_at_ms");
    item.createdWallMs = row.integer("created_wall_ms");
    return item;
}

AttemptRecord readAttemptRecord(const SqlRow &row, const Unseal &unseal) {
    AttemptRecord record;
    record.id = row.integer("id");
    record.kind = fromWire<AttemptKind>(row.text("kind"));
    record.refId = row.integer("ref_id");
    record.serverState = fromWire<AttemptState>(row.text("server_state"));
    record.serverVersion = row.integer("server_version");
    record.moduleIds = jsonIntList(parseJson(row.text("module_ids")), "$");
    record.activeModuleId = row.optInteger("active_module_id");
    record.localPhase = row.text("local_phase");
    // Content hashes and acknowledged sequence numbers share one form, an object keyed by module
    // id, and differ only in whether the value is read as text or as an integer.
    record.contentHashes =
        moduleKeyed(row.text("content_hashes"),
                    [](const JsonReader &r, const std::string &key) { return r.string(key); });
    record.ackedSeq =
        moduleKeyed(row.text("acked_seq"),
                    [](const JsonReader &r, const std::string &key) { return r.integer(key); });
    record.remainingMsAtTick = row.optInteger("remaining_ms_at_tick");
    record.tickWallMs = row.optInteger("tick_wall_ms");
    record.paused = flagColumn(row, "paused");
    record.terminalAt = row.optInteger("terminal_at");
    // With NULL in this column the record keeps its default test, and unseal is not called.
    if (auto sealed = optBlobColumn(row, "test"))
        record.test = readJsonText<TestInfo>(unseal(*sealed));
    record.moduleMeta = readModuleMeta(row.text("module_meta"));
    record.updatedWallMs = row.integer("updated_wall_ms");
    return record;
}

// Takes no unseal because the index columns are plain; it is the file at the path that is sealed.
MediaRow readMediaRow(const SqlRow &row) {
    return MediaRow{
        .key = row.text("key"),
        .path = row.text("path"),
        .bytes = row.integer("bytes"),
        .contentType = row.text("content_type"),
    };
}

} // namespace quorlan

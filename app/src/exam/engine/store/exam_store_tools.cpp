// The tools state of an attempt (annotations, notes, graphing calculator,
// view) keyed by attempt ref, and the media index.
#include "exam/engine/store/exam_store.h"
#include "exam/engine/store/stored_row.h"

namespace quorlan {

namespace {

// The one text form of an annotation list, so a stored row can be compared
// with what was sent.
std::string annotationListText(const std::vector<Annotation> &data) {
    // Starting from an array keeps an empty list as [] rather than null, which readAnnotations
    // would refuse as no array.
    Json list = Json::array();
    for (const Annotation &annotation : data)
        list.push_back(annotation.toJson());
    // Rows hold this exact text, so a change of spacing or key order here would stop
    // markAnnotationsSent from matching rows written earlier.
    return list.dump();
}

} // namespace

// Keeps one row per attempt, question and container. A second write replaces the whole list and
// the dirty mark with it, so passing false clears a mark that an earlier write set.
QCoro::Task<> ExamStore::writeAnnotations(std::string attemptRef, std::int64_t questionId,
                                          AnnotationContainer container,
                                          std::vector<Annotation> data, bool dirty) {
    SqlParams params{std::move(attemptRef), questionId, std::string(toWire(container)),
                     annotationListText(data), std::int64_t{dirty ? 1 : 0}};
    co_await database_.execute(
        "INSERT INTO annotation (attempt_ref, target_id, container, data, dirty) "
        "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (attempt_ref, target_id, container) "
        "DO UPDATE SET data = excluded.data, dirty = excluded.dirty",
        std::move(params));
}

// Clears the dirty mark only while the row still holds the list that was sent. If [a] was sent and
// the row has become [a, b] meanwhile, the texts differ, no row matches and the newer list stays
// dirty.
QCoro::Task<> ExamStore::markAnnotationsSent(std::string attemptRef, std::int64_t questionId,
                                             AnnotationContainer container,
                                             std::vector<Annotation> sent) {
    SqlParams params{std::move(attemptRef), questionId, std::string(toWire(container)),
                     annotationListText(sent)};
    co_await database_.execute("UPDATE annotation SET dirty = 0 WHERE attempt_ref = ?1 AND "
                               "target_id = ?2 AND container = ?3 AND data = ?4",
                               std::move(params));
}

// Returns the rows of the attempt whether dirty or not, and in no promised order, as the query
// sorts nothing. A row whose data is no array fails the whole read instead of being skipped.
QCoro::Task<std::vector<AnnotationRow>> ExamStore::readAnnotations(std::string attemptRef) {
    SqlParams params{std::move(attemptRef)};
    const auto rows = co_await database_.select(
        "SELECT target_id, container, data FROM annotation WHERE attempt_ref = ?1",
        std::move(params));
    std::vector<AnnotationRow> out;
    out.reserve(rows.size());
    for (const SqlRow &row : rows) {
        const Json data = parseJson(row.text("data"));
        if (!data.is_array())
            detail::throwKindError("Expected a JSON array at ", "$", data);
        AnnotationRow annotations{
            .targetId = row.integer("target_id"),
            .container = fromWire<AnnotationContainer>(row.text("container")),
        };
        // The path names the element in an error, $[2] for the third annotation.
        for (std::size_t i = 0; i < data.size(); ++i)
            annotations.data.push_back(
                Annotation::fromJson(JsonReader::of(data[i], "$[" + std::to_string(i) + "]")));
        out.push_back(std::move(annotations));
    }
    co_return out;
}

QCoro::Task<> ExamStore::writeNotes(std::string attemptRef, std::string text) {
    // Sealing happens before the write is awaited, so nothing of the store is needed afterwards.
    SqlParams params{std::move(attemptRef), seal(text)};
    co_await database_.execute("INSERT INTO notes (attempt_ref, text) VALUES (?1, ?2) "
                               "ON CONFLICT (attempt_ref) DO UPDATE SET text = excluded.text",
                               std::move(params));
}

QCoro::Task<std::string> ExamStore::readNotes(std::string attemptRef) {
    SqlParams params{std::move(attemptRef)};
    // The token has to be taken before the read suspends: the store may be gone when the rows
    // arrive, and unsealing comes after that point. The other reads here use only their own locals
    // by then and need no such check.
    auto alive = guard_.token();
    const auto rows = co_await database_.select("SELECT text FROM notes WHERE attempt_ref = ?1",
                                                std::move(params));
    requireStore(alive);
    // No row reads as empty text, so a caller can't tell notes never written from notes written
    // empty.
    if (rows.empty())
        co_return std::string();
    co_return unseal(blobColumn(rows.front(), "text"));
}

// An absent state deletes the row, while a state that is JSON null is still a state: it is kept as
// the text null in a row of its own.
QCoro::Task<> ExamStore::writeDesmosState(std::string attemptRef, std::optional<Json> state) {
    // One statement either way, so nothing of the store is touched once the
    // write is queued.
    std::string sql = state ? "INSERT INTO desmos_state (attempt_ref, state) VALUES (?1, ?2) "
                              "ON CONFLICT (attempt_ref) DO UPDATE SET state = excluded.state"
                            : "DELETE FROM desmos_state WHERE attempt_ref = ?1";
    SqlParams params{std::move(attemptRef)};
    // The DELETE has only ?1, so a second value would have no parameter to bind to.
    if (state)
        params.push_back(state->dump());
    co_await database_.execute(std::move(sql), std::move(params));
}

QCoro::Task<std::optional<Json>> ExamStore::readDesmosState(std::string attemptRef) {
    SqlParams params{std::move(attemptRef)};
    const auto rows = co_await database_.select(
        "SELECT state FROM desmos_state WHERE attempt_ref = ?1", std::move(params));
    if (rows.empty())
        co_return std::nullopt;
    co_return parseJson(rows.front().text("state"));
}

QCoro::Task<> ExamStore::writeViewState(std::string attemptRef, double zoom, double split,
                                        bool highlighter) {
    // Zoom is ?2 and split is ?3. Both are doubles, so swapping them would still compile and would
    // store each in the other's column.
    SqlParams params{std::move(attemptRef), zoom, split, std::int64_t{highlighter ? 1 : 0}};
    co_await database_.execute(
        "INSERT INTO view_state (attempt_ref, zoom, split, highlighter) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (attempt_ref) DO UPDATE SET zoom = excluded.zoom, split = excluded.split, "
        "highlighter = excluded.highlighter",
        std::move(params));
}

QCoro::Task<std::optional<ViewState>> ExamStore::readViewState(std::string attemptRef) {
    SqlParams params{std::move(attemptRef)};
    const auto rows = co_await database_.select(
        "SELECT zoom, split, highlighter FROM view_state WHERE attempt_ref = ?1",
        std::move(params));
    // An absent row is told apart from a stored one here, because a default ViewState would carry
    // a zoom of 0.
    if (rows.empty())
        co_return std::nullopt;
    const SqlRow &row = rows.front();
    // Designated initializers must follow the order in which ViewState declares its fields, which
    // is not the order of the SELECT.
    co_return ViewState{
        .highlighter = flagColumn(row, "highlighter"),
        .split = realColumn(row, "split"),
        .zoom = realColumn(row, "zoom"),
    };
}

// A lookup leaves last_used as it is; a caller that counts it as a use has to call touchMedia too.
QCoro::Task<std::optional<MediaRow>> ExamStore::mediaRow(std::string key) {
    SqlParams params{std::move(key)};
    const auto rows = co_await database_.select(
        "SELECT key, path, bytes, content_type FROM media WHERE key = ?1", std::move(params));
    if (rows.empty())
        co_return std::nullopt;
    co_return readMediaRow(rows.front());
}

// An entry with the same key is replaced in full, its path included. Only the index changes here:
// a file at the former path is left where it is.
QCoro::Task<> ExamStore::upsertMedia(MediaRow row, std::int64_t wallMs) {
    SqlParams params{std::move(row.key), std::move(row.path), row.bytes, std::move(row.contentType),
                     wallMs};
    co_await database_.execute(
        "INSERT INTO media (key, path, bytes, content_type, last_used) "
        "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (key) DO UPDATE SET path = excluded.path, "
        "bytes = excluded.bytes, content_type = excluded.content_type, "
        "last_used = excluded.last_used",
        std::move(params));
}

// An unknown key matches no row and adds none. The time is written without comparing, so an
// earlier wallMs moves last_used back.
QCoro::Task<> ExamStore::touchMedia(std::string key, std::int64_t wallMs) {
    SqlParams params{std::move(key), wallMs};
    co_await database_.execute("UPDATE media SET last_used = ?2 WHERE key = ?1", std::move(params));
}

} // namespace quorlan

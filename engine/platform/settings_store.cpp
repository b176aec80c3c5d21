#include "engine/platform/settings_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>

#include "engine/base/log.h"

namespace eng {
namespace {

constexpr const char* kFileName = "settings.sqlite3";
constexpr const char* kUpsert =
    "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kSelect = "SELECT key, type, value FROM settings";

enum class Kind { Bool, Int, Float, String };

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Bool: return "bool";
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::String: return "string";
    }
    return "string";
}

bool kindFromName(const char* name, Kind& out) {
    static const std::pair<const char*, Kind> kinds[] = {
        {"bool", Kind::Bool}, {"int", Kind::Int}, {"float", Kind::Float}, {"string", Kind::String}};
    for (const auto& [n, k] : kinds) {
        if (std::strcmp(name, n) == 0) {
            out = k;
            return true;
        }
    }
    return false;
}

struct Value {
    Kind kind = Kind::Int;
    std::int64_t i = 0;  // bool (0/1) and int
    double f = 0;
    std::string s;
};

int clampToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

float toFloat(double d) {
    // Out-of-range double-to-float is undefined; saturate instead.
    if (std::isnan(d)) return 0.f;
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::max();
    return static_cast<float>(d);
}

// A whole string that is a number, ignoring surrounding blanks.
bool parseNumber(const std::string& text, double& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (first < last && blank(*first)) ++first;
    while (last > first && blank(last[-1])) --last;
    if (first == last) return false;
    double d = 0;
    auto [ptr, ec] = std::from_chars(first, last, d);
    if (ec != std::errc() || ptr != last || std::isnan(d)) return false;
    out = d;
    return true;
}

// The value as a number, or false when it has none (a non-numeric string).
bool numberOf(const Value& v, double& out) {
    switch (v.kind) {
        case Kind::Bool:
        case Kind::Int: out = static_cast<double>(v.i); return true;
        case Kind::Float: out = v.f; return true;
        case Kind::String: return parseNumber(v.s, out);
    }
    return false;
}

std::string recordText(const Value& v) {
    char buf[64];
    switch (v.kind) {
        case Kind::Bool: return v.i ? "1" : "0";
        case Kind::Int: std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v.i)); return buf;
        case Kind::Float: std::snprintf(buf, sizeof buf, "%f", v.f); return buf;
        case Kind::String: return v.s;
    }
    return {};
}

bool pathExists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

bool isRegularFile(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// rename() that never replaces an existing target.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot do it atomically; the caller already picked an unused name.
    if (pathExists(to)) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// A non-empty file that does not start like an SQLite database. Checked before SQLite sees the
// file, since SQLite would reset a -wal beside it and so spoil what is moved aside.
bool foreignBytes(const std::string& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return false;
    char head[16] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n < sizeof head || std::memcmp(head, "SQLite format 3", sizeof head) != 0;
}

bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

enum class OpenResult { Ok, NotAStore, Failed };

}  // namespace

struct SettingsStore::Impl {
    mutable std::mutex mutex;
    std::map<std::string, Value> values;
    std::set<std::string> dirty;
    std::vector<Write> writes;
    std::uint64_t flushCount = 0;
    bool keepRecord = true;

    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::string path;
    bool openFailed = false;        // the last open() found no usable file
    bool reportedNoFile = false;    // ... and a flush has said so once

    void set(const std::string& key, Value v) {
        std::lock_guard lock(mutex);
        if (keepRecord) writes.push_back(Write{key, kindName(v.kind), recordText(v), flushCount});
        values[key] = std::move(v);
        dirty.insert(key);
    }

    const Value* find(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }

    void closeDb() {
        if (upsert) sqlite3_finalize(upsert);
        upsert = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        path.clear();
    }

    bool flushLocked() {
        if (!db) {
            if (openFailed) {
                if (!reportedNoFile) {
                    log("settings: no store file could be opened; %zu keys kept in memory only", dirty.size());
                    reportedNoFile = true;
                }
                return false;
            }
            dirty.clear();
            ++flushCount;
            return true;
        }
        if (dirty.empty()) {
            ++flushCount;
            return true;
        }
        std::string error;
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
        for (auto it = dirty.begin(); error.empty() && it != dirty.end(); ++it) {
            const Value& v = values.at(*it);
            sqlite3_reset(upsert);
            sqlite3_clear_bindings(upsert);
            sqlite3_bind_text(upsert, 1, it->data(), static_cast<int>(it->size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(upsert, 2, kindName(v.kind), -1, SQLITE_STATIC);
            switch (v.kind) {
                case Kind::Bool:
                case Kind::Int: sqlite3_bind_int64(upsert, 3, v.i); break;
                case Kind::Float: sqlite3_bind_double(upsert, 3, v.f); break;
                case Kind::String:
                    sqlite3_bind_text(upsert, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
                    break;
            }
            if (sqlite3_step(upsert) != SQLITE_DONE) error = sqlite3_errmsg(db);
        }
        sqlite3_reset(upsert);
        if (error.empty() && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            error = sqlite3_errmsg(db);
        if (!error.empty()) {
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            log("settings: flush of %zu keys to %s failed: %s", dirty.size(), path.c_str(), error.c_str());
            return false;
        }
        dirty.clear();
        ++flushCount;
        return true;
    }

    // Opens `file` as a store and reads every row into `loaded`.
    OpenResult tryOpen(const std::string& file, std::map<std::string, Value>& loaded, std::string& reason) {
        if (foreignBytes(file)) {
            reason = "not an SQLite file";
            return OpenResult::NotAStore;
        }
        sqlite3* h = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            reason = h ? sqlite3_errmsg(h) : sqlite3_errstr(rc);
            sqlite3_close_v2(h);
            // Something that is not a file sits where the store belongs.
            return pathExists(file) && !isRegularFile(file) ? OpenResult::NotAStore : OpenResult::Failed;
        }
        sqlite3_extended_result_codes(h, 1);
        sqlite3_busy_timeout(h, 2000);

        sqlite3_stmt* select = nullptr;
        sqlite3_stmt* up = nullptr;
        auto fail = [&](int code, const char* what) {
            reason = std::string(what) + ": " + sqlite3_errmsg(h);
            sqlite3_finalize(select);
            sqlite3_finalize(up);
            sqlite3_close_v2(h);
            return isCorruption(code) ? OpenResult::NotAStore : OpenResult::Failed;
        };
        auto notAStore = [&](const char* what) {
            reason = what;
            sqlite3_finalize(select);
            sqlite3_finalize(up);
            sqlite3_close_v2(h);
            return OpenResult::NotAStore;
        };

        // The first read of the file: garbage shows up here.
        sqlite3_stmt* schema = nullptr;
        rc = sqlite3_prepare_v2(h,
                                "SELECT count(*), coalesce(sum(type = 'table' AND name = 'settings'), 0) "
                                "FROM sqlite_master",
                                -1, &schema, nullptr);
        std::int64_t objects = 0, hasTable = 0;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(schema);
            if (rc == SQLITE_ROW) {
                objects = sqlite3_column_int64(schema, 0);
                hasTable = sqlite3_column_int64(schema, 1);
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(schema);
        if (rc != SQLITE_OK) return fail(rc, "schema");
        if (!hasTable) {
            // Only an empty database becomes a store; anything else belongs to someone else.
            if (objects > 0) return notAStore("no settings table");
            // (Creating the table in a file with no content changes nothing worth keeping.)
            rc = sqlite3_exec(h,
                              "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
                              nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return fail(rc, "create table");
        }
        rc = sqlite3_prepare_v2(h, kSelect, -1, &select, nullptr);
        if (rc == SQLITE_ERROR) return notAStore("settings table lacks key, type or value");
        if (rc != SQLITE_OK) return fail(rc, "select");
        rc = sqlite3_prepare_v3(h, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &up, nullptr);
        if (rc == SQLITE_ERROR) return notAStore("settings table has no unique key column");
        if (rc != SQLITE_OK) return fail(rc, "upsert");

        while ((rc = sqlite3_step(select)) == SQLITE_ROW) readRow(select, file, loaded);
        if (rc != SQLITE_DONE) return fail(rc, "read");
        sqlite3_finalize(select);
        select = nullptr;
        // Only now may the file change: a file that is not a store is moved aside untouched.
        std::string mode;
        auto keepMode = [](void* out, int n, char** cols, char**) {
            if (n > 0 && cols[0]) *static_cast<std::string*>(out) = cols[0];
            return 0;
        };
        if ((rc = sqlite3_exec(h, "PRAGMA journal_mode=WAL", keepMode, &mode, nullptr)) != SQLITE_OK)
            return fail(rc, "journal mode");
        if (mode != "wal") log("settings: %s keeps journal mode %s (no WAL here)", file.c_str(), mode.c_str());
        if ((rc = sqlite3_exec(h, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc, "synchronous");


        db = h;
        upsert = up;
        path = file;
        return OpenResult::Ok;
    }

    static void readRow(sqlite3_stmt* row, const std::string& file, std::map<std::string, Value>& loaded) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        if (!keyText) {
            log("settings: %s: skipped a row without a key", file.c_str());
            return;
        }
        const std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(row, 0)));
        const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        Value v;
        if (!typeText || !kindFromName(typeText, v.kind)) {
            log("settings: %s: skipped key %s of unknown type %s", file.c_str(), key.c_str(),
                typeText ? typeText : "NULL");
            return;
        }
        const int stored = sqlite3_column_type(row, 2);
        const bool numeric = stored == SQLITE_INTEGER || stored == SQLITE_FLOAT;
        switch (v.kind) {
            case Kind::Bool:
            case Kind::Int:
            case Kind::Float:
                if (!numeric) {
                    log("settings: %s: skipped %s key %s without a number", file.c_str(), typeText, key.c_str());
                    return;
                }
                break;
            case Kind::String:
                if (stored != SQLITE_TEXT && stored != SQLITE_BLOB) {
                    log("settings: %s: skipped string key %s without text", file.c_str(), key.c_str());
                    return;
                }
                break;
        }
        switch (v.kind) {
            case Kind::Bool: v.i = sqlite3_column_double(row, 2) != 0 ? 1 : 0; break;
            case Kind::Int: {
                const double d = sqlite3_column_double(row, 2);
                const std::int64_t i = stored == SQLITE_INTEGER ? sqlite3_column_int64(row, 2) : clampToInt(d);
                v.i = clampToInt(static_cast<double>(i));
                if (v.i != i || (stored == SQLITE_FLOAT && static_cast<double>(v.i) != d))
                    log("settings: %s: int key %s holds %.17g, read as %lld", file.c_str(), key.c_str(),
                        stored == SQLITE_INTEGER ? static_cast<double>(i) : d, static_cast<long long>(v.i));
                break;
            }
            case Kind::Float: v.f = sqlite3_column_double(row, 2); break;
            case Kind::String: {
                const auto* text = static_cast<const char*>(sqlite3_column_blob(row, 2));
                v.s.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 2)));
                break;
            }
        }
        loaded[key] = std::move(v);
    }

    // Renames the file (and its -wal and -shm) to the first unused "<file>.corrupt-<N>".
    bool moveAside(const std::string& file, std::string& moved) {
        for (int n = 1; n < 100000; ++n) {
            const std::string target = file + ".corrupt-" + std::to_string(n);
            if (pathExists(target) || pathExists(target + "-wal") || pathExists(target + "-shm")) continue;
            if (!renameNoReplace(file, target)) {
                if (errno == EEXIST) continue;
                return false;
            }
            for (const char* suffix : {"-wal", "-shm"}) {
                const std::string side = file + suffix;
                if (pathExists(side) && !renameNoReplace(side, target + suffix))
                    log("settings: could not move %s aside: %s", side.c_str(), std::strerror(errno));
            }
            moved = target;
            return true;
        }
        errno = EEXIST;
        return false;
    }
};

SettingsStore& SettingsStore::shared() {
    static SettingsStore* s = new SettingsStore;  // never freed: settings may be written during exit
    return *s;
}

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) {}

SettingsStore::~SettingsStore() { close(); }

bool SettingsStore::open(const std::string& dataFolder) {
    Impl& d = *impl_;
    std::lock_guard lock(d.mutex);
    if (d.db) {
        d.flushLocked();
        d.closeDb();
    }
    d.openFailed = true;
    d.reportedNoFile = false;

    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    if (ec) {
        log("settings: cannot create the data folder %s: %s; keeping settings in memory", dataFolder.c_str(),
            ec.message().c_str());
        return false;
    }
    const std::string file = (std::filesystem::path(dataFolder) / kFileName).string();

    std::map<std::string, Value> loaded;
    std::string reason;
    OpenResult r = d.tryOpen(file, loaded, reason);
    if (r == OpenResult::NotAStore) {
        std::string moved;
        if (!d.moveAside(file, moved)) {
            log("settings: %s is not a readable store (%s) and could not be moved aside: %s; keeping settings in "
                "memory",
                file.c_str(), reason.c_str(), std::strerror(errno));
            return false;
        }
        log("settings: %s is not a readable store (%s); moved it aside to %s and started a fresh store",
            file.c_str(), reason.c_str(), moved.c_str());
        loaded.clear();
        r = d.tryOpen(file, loaded, reason);
    }
    if (r != OpenResult::Ok) {
        log("settings: cannot open %s (%s); keeping settings in memory", file.c_str(), reason.c_str());
        return false;
    }
    d.openFailed = false;
    // Keys set but not yet committed win over the file and stay dirty, so no write is lost.
    for (const std::string& key : d.dirty) loaded[key] = d.values.at(key);
    d.values = std::move(loaded);
    return true;
}

void SettingsStore::close() {
    Impl& d = *impl_;
    std::lock_guard lock(d.mutex);
    d.openFailed = false;
    if (!d.db) return;
    d.flushLocked();
    d.closeDb();
}

bool SettingsStore::isOpen() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->db != nullptr;
}

std::string SettingsStore::path() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->path;
}

bool SettingsStore::getBool(const std::string& key) const {
    std::lock_guard lock(impl_->mutex);
    const Value* v = impl_->find(key);
    double d = 0;
    return v && numberOf(*v, d) && d != 0;
}

int SettingsStore::getInt(const std::string& key) const {
    std::lock_guard lock(impl_->mutex);
    const Value* v = impl_->find(key);
    double d = 0;
    if (!v) return 0;
    if (v->kind == Kind::Int || v->kind == Kind::Bool) return static_cast<int>(v->i);
    return numberOf(*v, d) ? clampToInt(d) : 0;
}

float SettingsStore::getFloat(const std::string& key) const {
    std::lock_guard lock(impl_->mutex);
    const Value* v = impl_->find(key);
    double d = 0;
    return v && numberOf(*v, d) ? toFloat(d) : 0.f;
}

std::string SettingsStore::getString(const std::string& key) const {
    std::lock_guard lock(impl_->mutex);
    const Value* v = impl_->find(key);
    return v && v->kind == Kind::String ? v->s : std::string();
}

bool SettingsStore::has(const std::string& key) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->find(key) != nullptr;
}

void SettingsStore::setBool(const std::string& key, bool value) {
    Value v;
    v.kind = Kind::Bool;
    v.i = value ? 1 : 0;
    impl_->set(key, std::move(v));
}

void SettingsStore::setInt(const std::string& key, int value) {
    Value v;
    v.kind = Kind::Int;
    v.i = value;
    impl_->set(key, std::move(v));
}

void SettingsStore::setFloat(const std::string& key, float value) {
    Value v;
    v.kind = Kind::Float;
    if (std::isnan(value)) {
        // SQLite would store NaN as NULL, so memory and file would disagree after a restart.
        log("settings: NaN for %s stored as 0", key.c_str());
        value = 0.f;
    }
    v.f = value;
    impl_->set(key, std::move(v));
}

void SettingsStore::setString(const std::string& key, const std::string& value) {
    Value v;
    v.kind = Kind::String;
    v.s = value;
    impl_->set(key, std::move(v));
}

bool SettingsStore::flush() {
    std::lock_guard lock(impl_->mutex);
    return impl_->flushLocked();
}

const std::vector<SettingsStore::Write>& SettingsStore::writes() const { return impl_->writes; }

std::uint64_t SettingsStore::flushCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->flushCount;
}

void SettingsStore::clearRecord() {
    std::lock_guard lock(impl_->mutex);
    impl_->writes.clear();
    impl_->flushCount = 0;
}

void SettingsStore::setKeepRecord(bool keep) {
    std::lock_guard lock(impl_->mutex);
    impl_->keepRecord = keep;
}

void SettingsStore::resetForTests() {
    Impl& d = *impl_;
    std::lock_guard lock(d.mutex);
    d.values.clear();
    d.dirty.clear();
    d.writes.clear();
    d.flushCount = 0;
    if (d.db && sqlite3_exec(d.db, "DELETE FROM settings", nullptr, nullptr, nullptr) != SQLITE_OK)
        log("settings: cannot clear %s: %s", d.path.c_str(), sqlite3_errmsg(d.db));
}

}  // namespace eng

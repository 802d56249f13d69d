/*
 * Keeps registry hives in memory and in the registry editor's text format. HiveData holds keys in
 * the order they were made, each with its values, and finds both through indexes of case-folded
 * names; serialize writes the text and parse reads it back strictly, refusing the whole text on
 * any line it cannot read. Registry computes one answer, the path of a system-information program,
 * and MemoryRegistry serves stored values first and that answer after, returning preset failure
 * codes instead of writing when they are set. fromErrno turns errno values into the Windows-style
 * codes used here.
 */
#include "platform/Registry.h"

#include "platform/InstalledPrograms.h"

#include <QStringDecoder>

#include <cerrno>

namespace winerr {
// Any errno not listed, other than zero, reports access denied, so an unknown error still reads as
// a failure.
int fromErrno(int err) {
    switch (err) {
    case 0:
        return Success;
    case ENOENT:
        return PathNotFound;
    case ENOSPC:
    case EDQUOT:
        return DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    default:
        return AccessDenied;
    }
}
} // namespace winerr

namespace {

// Keys are compared in one form: forward slashes become backslashes and leading and trailing
// separators go, so "/Software/App/" becomes "Software\App" and the root key is the empty path.
QString normalKey(QString path) {
    path.replace(u'/', u'\\');
    while (path.startsWith(u'\\'))
        path.remove(0, 1);
    while (path.endsWith(u'\\'))
        path.chop(1);
    return path;
}

// Escapes exactly the five characters unquote() reads back, so serialized names and data parse to
// the same text: a"b is written a\"b.
QString escape(const QString& s) {
    QString out;
    out.reserve(s.size() + 8);
    for (QChar c : s) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'"')
            out += QStringLiteral("\\\"");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == QChar(0))
            out += QStringLiteral("\\0");
        else
            out += c;
    }
    return out;
}

// Reads a quoted string starting at line[pos] == '"'; pos ends after the
// closing quote. The plain runs between escapes are taken whole.
bool unquote(QStringView line, qsizetype& pos, QString& out) {
    if (pos >= line.size() || line[pos] != u'"')
        return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        qsizetype run = pos;
        while (run < line.size() && line[run] != u'"' && line[run] != u'\\')
            ++run;
        out += line.mid(pos, run - pos);
        pos = run;
        if (pos >= line.size())
            return false;
        // A run stops at the closing quote, which ends the string, or at a backslash, which starts
        // an escape.
        if (line[pos++] == u'"')
            return true;
        if (pos >= line.size())
            return false;
        // Any other escape letter, like a backslash at the line's end, makes the line unreadable.
        const QChar e = line[pos++];
        if (e == u'\\' || e == u'"')
            out += e;
        else if (e == u'n')
            out += u'\n';
        else if (e == u'r')
            out += u'\r';
        else if (e == u'0')
            out += QChar(0);
        else
            return false;
    }
    // The line ended before a closing quote.
    return false;
}

} // namespace

QStringList systemInformationPrograms() {
    // KDE's information centre, then the hardware profilers that other
    // desktops install. GNOME's own overview is a page of its settings
    // program and opens only when named on the command line, so it is not
    // among them.
    return {QStringLiteral("kinfocenter"), QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"),
            QStringLiteral("cpu-x")};
}

std::optional<QString> Registry::answeredValue(Hive hive, const QString& key,
                                               const QString& name) const {
    // Only the system-information value of the machine hive is answered, and only with a programs
    // lookup present; the key is matched as sameKey() does and the value name without regard to
    // case.
    if (hive != Hive::LocalMachine || !programs_ ||
        !HiveData::sameKey(key, kSystemInformationKey) ||
        name.compare(kSystemInformationValue, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The first program in the list that can be located wins; none found means no answer.
    for (const QString& program : systemInformationPrograms()) {
        const QString path = programs_->locate(program);
        if (!path.isEmpty())
            return path;
    }
    return std::nullopt;
}

bool Registry::answersKey(Hive hive, const QString& key) const {
    // The key counts as present only when the value would be answered, that is when one of the
    // programs is found.
    return answeredValue(hive, key, kSystemInformationValue).has_value();
}

namespace {

QString foldedKey(const QString& path) {
    return normalKey(path).toCaseFolded();
}

} // namespace

std::optional<QString> HiveData::Key::value(const QString& name) const {
    // index_ maps each case-folded name to its position in values.
    const auto at = index_.constFind(name.toCaseFolded());
    if (at == index_.cend())
        return std::nullopt;
    return values[*at].data;
}

HiveData::Key* HiveData::keyToChange(const QString& path) {
    const auto at = index_.constFind(foldedKey(path));
    return at == index_.cend() ? nullptr : &keys_[*at];
}

const HiveData::Key* HiveData::findKey(const QString& path) const {
    return const_cast<HiveData*>(this)->keyToChange(path);
}

HiveData::Key& HiveData::ensureKey(const QString& path) {
    const QString normal = normalKey(path);
    const QString folded = normal.toCaseFolded();
    if (const auto at = index_.constFind(folded); at != index_.cend())
        return keys_[*at];
    // The new key's position is the list's size before the append.
    index_.insert(folded, keys_.size());
    Key key;
    key.path = normal;
    keys_.append(std::move(key));
    return keys_.last();
}

bool HiveData::setValue(const QString& path, const QString& name, const QString& data) {
    Key& key = ensureKey(path);
    const QString folded = name.toCaseFolded();
    if (const auto at = key.index_.constFind(folded); at != key.index_.cend()) {
        // The first spelling of the name stays.
        Value& v = key.values[*at];
        // Writing the same data again reports no change.
        if (v.data == data)
            return false;
        v.data = data;
        return true;
    }
    key.index_.insert(folded, key.values.size());
    key.values.append(Value{name, data});
    return true;
}

bool HiveData::deleteValue(const QString& path, const QString& name) {
    Key* key = keyToChange(path);
    if (!key)
        return false;
    const auto at = key->index_.constFind(name.toCaseFolded());
    if (at == key->index_.cend())
        return false;
    const qsizetype position = *at;
    key->values.removeAt(position);
    key->index_.erase(at);
    // removeAt moves each later value down one place, so their positions in the index follow.
    for (qsizetype& p : key->index_) {
        if (p > position)
            --p;
    }
    return true;
}

std::optional<QString> HiveData::value(const QString& path, const QString& name) const {
    const Key* key = findKey(path);
    return key ? key->value(name) : std::nullopt;
}

bool HiveData::sameKey(const QString& a, const QString& b) {
    return normalKey(a).compare(normalKey(b), Qt::CaseInsensitive) == 0;
}

void HiveData::clear() {
    keys_.clear();
    index_.clear();
}

QByteArray HiveData::serialize(const QString& rootName) const {
    // A header, then each key as [root\path] followed by its "name"="data" lines, in the order
    // keys and values were first made; the empty path is written as the root alone.
    QString text = QStringLiteral("Windows Registry Editor Version 5.00\n");
    for (const Key& key : keys_) {
        text += QStringLiteral("\n[") + rootName +
                (key.path.isEmpty() ? QString() : QStringLiteral("\\") + key.path) +
                QStringLiteral("]\n");
        for (const Value& v : key.values)
            text += u'"' + escape(v.name) + QStringLiteral("\"=\"") + escape(v.data) +
                    QStringLiteral("\"\n");
    }
    return text.toUtf8();
}

bool HiveData::parse(const QByteArray& bytes, const QString& rootName) {
    QString text;
    {
        // Refuse anything that is not valid UTF-8 rather than guess.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder.decode(bytes);
        if (decoder.hasError())
            return false;
    }
    QStringView rest(text);
    // A leading byte order mark is dropped.
    if (rest.startsWith(QChar(0xFEFF)))
        rest = rest.mid(1);
    // One line at a time, each looked at once: the time grows with the
    // text, whatever it holds.
    auto nextLine = [&rest]() -> std::optional<QStringView> {
        // rest turns null only after a line with no newline, so text ending in a newline yields
        // one more, empty, line, which the loop skips as blank.
        if (rest.isNull())
            return std::nullopt;
        const qsizetype end = rest.indexOf(u'\n');
        QStringView line = end < 0 ? rest : rest.left(end);
        rest = end < 0 ? QStringView() : rest.mid(end + 1);
        if (line.endsWith(u'\r'))
            line.chop(1);
        return line;
    };
    const std::optional<QStringView> header = nextLine();
    if (!header || header->trimmed() != u"Windows Registry Editor Version 5.00")
        return false;
    // Parsed into a fresh HiveData and moved in only at the end, so a rejected text leaves this
    // object as it was.
    HiveData parsed;
    Key* current = nullptr;
    while (const std::optional<QStringView> read = nextLine()) {
        const QStringView line = *read;
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return false;
            // The header must name rootName itself or a key under it, in any case; with rootName
            // HKEY, "[HKEY\Software]" gives the path Software and any other root is refused.
            const QStringView full = line.mid(1, line.size() - 2);
            QString path;
            if (full.compare(rootName, Qt::CaseInsensitive) == 0)
                path.clear();
            else if (full.startsWith(rootName + u'\\', Qt::CaseInsensitive))
                path = full.mid(rootName.size() + 1).toString();
            else
                return false;
            current = &parsed.ensureKey(path);
            continue;
        }
        // A value line before any key header is refused.
        if (!current)
            return false;
        qsizetype pos = 0;
        QString name, data;
        if (!unquote(line, pos, name) || pos >= line.size() || line[pos] != u'=')
            return false;
        ++pos;
        // Nothing may follow the data's closing quote, and nothing may stand around the '=', not
        // even spaces.
        if (!unquote(line, pos, data) || pos != line.size())
            return false;
        // A name given twice keeps its first spelling and its last data.
        const QString folded = name.toCaseFolded();
        if (const auto at = current->index_.constFind(folded); at != current->index_.cend()) {
            current->values[*at].data = data;
        } else {
            current->index_.insert(folded, current->values.size());
            current->values.append(Value{name, data});
        }
    }
    *this = std::move(parsed);
    return true;
}

int MemoryRegistry::createKey(Hive hive, const QString& key) {
    // A non-zero preset code is returned and nothing is created; CurrentUser has its own code and
    // every other hive shares the machine one.
    const int fail = hive == Hive::CurrentUser ? failCreateCurrentUser : failCreateMachine;
    if (fail)
        return fail;
    data(hive).ensureKey(key);
    return 0;
}

int MemoryRegistry::setValue(Hive hive, const QString& key, const QString& name,
                             const QString& value) {
    const int fail = hive == Hive::CurrentUser ? failWriteCurrentUser : failWriteMachine;
    if (fail)
        return fail;
    data(hive).setValue(key, name, value);
    return 0;
}

bool MemoryRegistry::keyExists(Hive hive, const QString& key) const {
    return data(hive).findKey(key) != nullptr || answersKey(hive, key);
}

std::optional<QString> MemoryRegistry::value(Hive hive, const QString& key,
                                             const QString& name) const {
    // The stored value comes first; the computed answer is used only when the hive holds no such
    // value.
    if (std::optional<QString> stored = data(hive).value(key, name))
        return stored;
    return answeredValue(hive, key, name);
}

int MemoryRegistry::deleteValue(Hive hive, const QString& key, const QString& name) {
    // A missing key and a missing value both report FileNotFound.
    return data(hive).deleteValue(key, name) ? 0 : winerr::FileNotFound;
}

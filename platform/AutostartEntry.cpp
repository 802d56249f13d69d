#include "platform/AutostartEntry.h"

namespace {

// An entry is UTF-8 text, one key a line. Its escapes stand for a line
// break, a tab and a carriage return; any other control character has no
// way into a value, and a name that was not UTF-8 reaches us with its
// stray bytes replaced, so it would name another file.
bool canBeWritten(const QString& path) {
    if (path.isEmpty() || !QStringView(path).isValidUtf16())
        return false;
    for (QChar c : path) {
        if (c == u'\n' || c == u'\t' || c == u'\r')
            continue;
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            return false;
    }
    return true;
}

// The escapes of a string value. They are undone before anything else
// reads the value, so that no line break, tab or carriage return appears
// raw in the file: a raw line break would start a key of its own.
QString escapeValue(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// One argument of an Exec line, whatever it holds: quoted, with the four
// characters that keep a meaning inside quotes taken literally, and every
// "%" doubled, as a single one would start a field code that the desktop
// replaces (a folder "100%f tools" would lose its "%f").
QString execArgument(const QString& arg) {
    QString quoted = QStringLiteral("\"");
    for (QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return escapeValue(quoted);
}

} // namespace

std::optional<QString> autostartEntry(const QString& program) {
    if (!canBeWritten(program))
        return std::nullopt;
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tapestrel\n"
                          "Comment=Desktop wallpaper changer\n"
                          "Exec=%1 -SILENT\n"
                          "TryExec=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(program), escapeValue(program));
}

QString autostartRefusal(const QString& program) {
    if (canBeWritten(program))
        return {};
    QString shown;
    for (QChar c : program)
        shown += c.category() == QChar::Other_Control ? QChar(u'?') : c;
    return QStringLiteral("Tapestrel can't be started at logon from \"%1\": its path holds a "
                          "control character or a name that is not UTF-8 text, which the "
                          "desktop's start-at-logon entries can't hold. Rename the folder (or "
                          "move the program) and start it again from there.")
        .arg(shown);
}

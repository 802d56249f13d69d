// Feeds arbitrary bytes to the settings reader as a settings file. Nothing
// may crash or take long, whatever the file holds; a file it accepts must
// write back to text that reads back to the same settings.

#include "platform/Registry.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString root = QStringLiteral("HKEY_CURRENT_USER");
    HiveData hive;
    if (!hive.parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), root))
        return 0;
    const QByteArray written = hive.serialize(root);
    HiveData again;
    if (!again.parse(written, root) || again.serialize(root) != written)
        std::abort();
    return 0;
}

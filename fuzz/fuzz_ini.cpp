// An INI file of any bytes: every read, then a write that saves it again.
#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "platform/os/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // In memory when the machine has it: every write of an INI file goes to disk at once.
    static QTemporaryDir pasta(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/tav-fuzz-ini-XXXXXX")
                                                                        : QDir::tempPath() + QStringLiteral("/tav-fuzz-ini-XXXXXX"));
    const QString caminho = pasta.filePath(QStringLiteral("config.ini"));
    {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    os::IniFile ini(caminho);
    const QStringList secoes{QStringLiteral("sgbd"), QStringLiteral("main"), QString()};
    for (const QString& s : secoes) {
        for (const QString& k : ini.readSection(s)) {
            ini.readString(s, k);
            ini.readInteger(s, k, 0);
            ini.readBool(s, k, false);
        }
        ini.sectionExists(s);
    }
    ini.readString(QStringLiteral("sgbd"), QStringLiteral("fatura"));
    ini.writeString(QStringLiteral("sgbd"), QStringLiteral("fatura"), QStringLiteral("servidor:/banco.fdb"));
    ini.deleteKey(QStringLiteral("main"), QStringLiteral("empresa"));
    ini.eraseSection(QStringLiteral("cripto"));
    return 0;
}

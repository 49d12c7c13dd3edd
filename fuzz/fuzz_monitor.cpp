// A bedside monitor's file of any bytes: its lines, its parts and its values
// in the workstation's formats.
#include <QtCore/QByteArray>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <cstddef>
#include <cstdint>

#include "nursing/MonitorArquivo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList linhas = monitor::linhas(bytes);
    for (const QString& l : linhas) monitor::colunas(l);
    if (const auto a = monitor::le(linhas)) {
        QString erro;
        monitor::valores(*a, QLocale(QLocale::Portuguese, QLocale::Brazil), &erro);
        monitor::numeroAtendimento(*a);
    }
    return 0;
}

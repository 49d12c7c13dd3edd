// The outside triage's REST classification of any bytes: the values the
// import reads and the text the attendance keeps of them.
#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <cstddef>
#include <cstdint>

#include "physician_record/TriagemResposta.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonObject j = LeRespostaSalus(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const char* chave : {"IdClassificacao", "CorClassificacao", "Reclassificacao", "EspecializacaoMedica"})
        ValorJSONSalus(j, QString::fromLatin1(chave));
    for (const QString& chave : j.keys()) ValorJSONSalus(j, chave);
    TextoSalus(QStringLiteral("1"), j);
    return 0;
}

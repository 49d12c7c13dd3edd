/*
 * Loads one picture from the IMAGENS table over the image bank's own connection, and answers an
 * empty image instead of raising when the bank, the row or the picture is not there.
 */
#include "data/ImagensBanco.h"

#include <QtCore/QByteArray>

#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

QImage ImagemBanco(const QString& tipo, const QString& nome)
{
    if (!SGBD() || !SGBD()->Imagens || SGBD()->Imagens->databaseName().trimmed().isEmpty()) return {};
    try {
        db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
        // Only the name asked for is put in upper case; the stored NOME is compared as it is.
        q.setSql(QStringLiteral("SELECT FIRST 1 IMAGEM FROM IMAGENS WHERE TIPO = :TIPO AND NOME = UPPER(:NOME) ORDER BY NUMERO"));
        q.setParam(QStringLiteral("TIPO"), tipo);
        q.setParam(QStringLiteral("NOME"), nome);
        q.open();
        if (q.eof() || q.field(0)->isNull()) return {};
        QImage img;
        const QByteArray b = q.field(0)->value().toByteArray();
        if (b.isEmpty() || !img.loadFromData(b)) return {};
        return img;
    } catch (...) {
        // A picture that cannot be read leaves its box empty.
        return {};
    }
}

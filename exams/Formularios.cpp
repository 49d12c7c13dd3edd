#include "exams/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include "data/U_SGBD.h"
#include "exams/Ficha_ExamesInt.h"
#include "exams/ListaExames.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "platform/report/Report.h"

namespace {

// The attendance's exam order with the most items (0 when it has none).
qint64 formExamesNota(const QVariantMap& k)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 E1.A_NOTAMED FROM EXAMES1 E1 LEFT JOIN EXAMES2 E2 ON (E2.A_NOTAMED = E1.A_NOTAMED) "
                            "WHERE E1.CODIGOCPS = :C GROUP BY E1.A_NOTAMED ORDER BY COUNT(E2.SEQUENCIA) DESC, E1.A_NOTAMED"));
    q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
    q.open();
    return q.isEmpty() ? 0 : q.field(0)->asLargeInt();
}

}  // namespace

namespace exams {

void registerForms(report::FormRegistry& registro)
{
    // The ward's list of the exams of the day "DATA" (today by default),
    // every insurer, ward and code.
    registro.add(QStringLiteral("ListaExames"), [](const QVariantMap& k) {
        const QDate dia = k.contains(QStringLiteral("DATA")) ? k.value(QStringLiteral("DATA")).toDate() : QDate::currentDate();
        listaexames::Selecao s;
        s.data1 = QDateTime(dia.addDays(-30), QTime(0, 0));
        s.data2 = QDateTime(dia, QTime(23, 59));
        s.convenio1 = 0;
        s.convenio2 = 999999;
        s.ala1 = 0;
        s.ala2 = 9999;
        return TListaExames::Documento(s);
    });
    // The request and the specialist evaluation of the attendance's fullest order.
    registro.add(QStringLiteral("Ficha_ExamesInt"), [](const QVariantMap& k) {
        TFicha_ExamesInt f;
        f.Nota = formExamesNota(k);
        return f.monta()->layout();
    });
    registro.add(QStringLiteral("Ficha_ExamesInt2"), [](const QVariantMap& k) {
        TFicha_ExamesInt2 f;
        f.Nota = formExamesNota(k);
        return f.monta()->layout();
    });
}

}  // namespace exams

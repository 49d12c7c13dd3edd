#include "exams/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariantMap>

#include "exams/ListaExames.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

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
}

}  // namespace exams

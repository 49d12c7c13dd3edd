#pragma once
// "Informe de Alta Hospitalar": the discharge notice of an attendance
// (TRelAvisoAlta) and its second layout with the account's procedures and
// their total (TFicha_Alta), read from the stored attendance.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QtGlobal>

namespace report {
struct Document;
}

namespace avisoalta {

// The ward and bed at the discharge: the newest period begun up to the
// discharge day; on that day, only one begun up to the discharge time.
// No period: no ward and the bed "Leito de Observação".
struct LeitoAlta {
    QString ala;
    QString leito;
};
LeitoAlta leitoNaAlta(qint64 atendimento, const QDate& saida, const QTime& hora);

// "Total da Conta": the sum of the lines' totals (quantity × value, each
// rounded to cents), as the lines print them.
double totalConta(qint64 atendimento);

// The reason of discharge as the notices print it ("4 - Outros").
QString textoMotivo(const QString& motivo);

}  // namespace avisoalta

class TRelAvisoAlta : public QObject {
    Q_OBJECT
public:
    explicit TRelAvisoAlta(QObject* parent = nullptr);
    ~TRelAvisoAlta() override;
    QString w_CodPrincipal;   // the main procedure's code
    report::Document Documento(qint64 atendimento);
};

class TFicha_Alta : public QObject {
    Q_OBJECT
public:
    explicit TFicha_Alta(QObject* parent = nullptr);
    ~TFicha_Alta() override;
    QString w_CodPrincipal;
    report::Document Documento(qint64 atendimento);
};

namespace avisoalta {
// The discharge notice of the attendance: TFicha_Alta with the company
// parameter SegundoAvisoAlta "S", TRelAvisoAlta otherwise.
report::Document Documento(qint64 atendimento, const QString& codPrincipal);
}  // namespace avisoalta

#pragma once
// The print forms of the specialty pages: the endocrinology follow-up
// annex (TRelPlAnexoIII), the physiotherapy session sheet and the sessions
// report of a period.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>

namespace db {
class Query;
}
namespace report {
struct Document;
}

namespace fichasesp {

// The attendance and patient the forms print.
struct Atendimento {
    double codigo = 0;
    QString paciente, sexo, matricula, cid;
    QDate nascimento, inicio;
    int responsavel = 0, tipo = 0;
};
Atendimento leAtendimento(double codigoCps);

// "<city>, <day> de <month name> de <year>" (the day without a leading zero).
QString LocalEData(const QString& cidade, const QDate& dia);

// The follow-up annex of the endocrinology row `endo` (its current row) of the attendance.
report::Document RelPlAnexoIII(db::Query* endo, const Atendimento& a, const QImage& assinatura);


// "Ficha controle de sessões de Terapias": the attendance's session lines
// and the professional `medico` who signs them.
report::Document FichaCPSFisio(const Atendimento& a, const QStringList& sessoes, int medico, const QImage& assinatura);

// "Relatório de Sessões da Fisioterapia" (TRelMarcacaoFisio): the sessions of a period (the
// rows of `sessoes`: NOME of the modality, HORAENTRADA, HORASAIDA,
// INTENSIDADE, DATA, CODIGOPAC, A_NOME and TELEFONE of the patient, by day
// and hour), a page per modality run and a bar per day, in the company's
// report colours. A colour that is not a whole number stops it (db::Abort
// after the message).
report::Document RelMarcacaoFisio(db::Query* sessoes, const QDate& inicio, const QDate& fim);
// A report colour of the company (CORRELATORIO, CORRELATORIO1): a whole
// number $00BBGGRR; white when empty.
QColor CorRelatorio(const QString& texto, const char* parametro);

}  // namespace fichasesp

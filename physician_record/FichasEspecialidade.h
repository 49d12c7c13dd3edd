#pragma once
// The print forms of the specialty pages: the endocrinology follow-up
// annex (TRelPlAnexoIII) and the sheet every other page prints in one
// shape (title, patient and attendance, the page's values and texts, the
// professional's signature).
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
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

// A page's sheet: caption/value pairs and titled texts of the page's row.
struct Ficha {
    QString titulo;
    QList<QPair<QString, QString>> valores;
    QList<QPair<QString, QString>> textos;
};
report::Document FichaEspecialidade(const Ficha& ficha, const Atendimento& a, const QImage& assinatura);

// "Ficha controle de sessões de Terapias": the attendance's session lines
// and the professional `medico` who signs them.
report::Document FichaCPSFisio(const Atendimento& a, const QStringList& sessoes, int medico, const QImage& assinatura);

// The sessions of a period (the rows of `sessoes`: DATA, HORAENTRADA,
// HORASAIDA, NOME of the modality, A_NOME of the patient, INTENSIDADE).
report::Document RelMarcacaoFisio(db::Query* sessoes, const QDate& inicio, const QDate& fim);

}  // namespace fichasesp

#pragma once
// "Ficha de Revisão de Consulta": the pre-printed sheet of a return visit,
// with the patient, the documents and insurer of the current attendance
// (CPS1), the earlier attendance it refers to and empty boxes for the
// evolution and the requested procedures.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtGui/QColor>

#include "platform/report/Document.h"

namespace revisao {

// The patient's address, district, city, state and work place are all needed.
bool DadosCompletos(const QString& endereco, const QString& bairro, const QString& cidade, const QString& uf, const QString& trabalho);
// "Revisão referente a atendimento No n realizado em: dd/MM/yyyy às hh:mm:ss".
QString Texto1(const QString& codigocps, const QDate& dia, const QTime& hora);
QString Texto2(const QString& cid, const QString& profissional);
// Odd record numbers (first, third... rows) are painted light yellow.
QColor CorLinha(int linhaDaGrade);
// The list's day, "dd/mm/yy" and the weekday's short name.
QString DataGrade(const QDate& dia);
// A main procedure of eight digits as "99.99.999-9"; any other as it is.
QString CodigoPrincipal(const QString& codigo);

}  // namespace revisao

class TFicha_Revisao {
public:
    QString w_Texto1;
    QString w_Texto2;
    // The sheet for the patient where the shared Paciente stands and the
    // current attendance.
    report::Document Prepara();
};

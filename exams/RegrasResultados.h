#pragma once
// The rules of the exam results list that do not belong to a window: where
// the patient is, the status of an item, and the address of an item's
// report on the results server.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QUrl>

namespace resultados {

// "Eletivo", "Emergência", "Internamento" by the attendance's kind
// (CODIGOPLA 1, 2, 3 or 7); empty for any other.
QString dependencia(int codigoPla);

// What an item of the list holds of its report and laboratory.
struct ItemResultado {
    QString tipo;         // SERVICOS.A_TIPO: E laboratory, R radiology, Q tomography or resonance, U ultrasound
    bool temLaudo = false;   // a report line (CPSLAUDO2) names it
    bool assinado = false;   // that report is signed
    QString statusLab;    // CPS2.STATUS_LAB as stored, empty when none
};
// "Concluido", "Processando", "Pendente", "Repete nova amostra", "Em
// andamento", or "Executado" for a report written but not signed.
QString nomeStatus(const ItemResultado& item);

// The page of an item's report on the results server at `base` (an http or
// https address with a host; anything else gives an invalid address): the
// attendance as indice, the type (L for laboratory items, else the item's
// own), the date, and the time for R, Q and U.
QUrl enderecoLaudo(const QString& base, qint64 atendimento, const QString& tipo, const QDate& data, const QTime& hora = QTime());

}  // namespace resultados

#pragma once
// Rules of the care, solution and diet sections of a prescription that need
// no window: the interval or companion column an order fills in, the
// ventilation modes of a type, the volumes a solution offers, and the
// refusals of the quick-add buttons and of suspending a solution.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

#include "prescription/PrescricaoRegras.h"

namespace prescricao {

// The interval of a control: "Diário" for the water balance, "A.C.M." for
// every other one.
QString IntervaloControle(const QString& controle);
// The interval a monitoring order brings; none when it leaves the column.
std::optional<QString> IntervaloMonitorizacao(const QString& monitorizacao);
// The interval of motor and respiratory physiotherapy (the company's
// horaMotora / horaRespiratoria when set); none for any other kind.
std::optional<QString> IntervaloFisioterapia(const QString& fisioterapia, const QString& horaMotora, const QString& horaRespiratoria);
// The oxygen flows given by nasal catheter.
bool OxigenioPorCateter(const QString& quantidade);

// The modes and ventilators offered for a ventilation type; spontaneous
// breathing offers none and clears both columns.
struct ListasVentilacao {
    QStringList modos, marcas;
    bool limpa = false;
};
ListasVentilacao ListasDaVentilacao(const QString& tipo);
// The ventilation types that need compressed air in the oxygen section.
bool VentilacaoMecanica(const QString& tipo);

// What choosing a solution does to the volume list under the installation's
// switches: refused, or the list replaced (and the volume with it).
struct VolumesSolucao {
    bool recusada = false;
    bool mudaLista = false;
    QStringList volumes;
    std::optional<QString> volume;   // the new APRESENTACAO, when it changes
};
VolumesSolucao VolumesDaSolucao(const QString& solucao, bool solucoesPadrao, bool volumesPorSolucao);

// The refusal of a quick-add button: the edit rule's day, lock and author
// tests, the author's text ending in the button's own mark.
QString RecusaAtalho(const Edicao& e, const QDate& hoje, const QString& final);
// Suspending or resuming a solution from its menu: refused for a
// prescription dated before yesterday.
QString RecusaSuspensaoSolucao(const QDateTime& dataHoraPrescricao, const QDate& hoje);
// A new diet: refused for a prescription dated before today unless the user
// is released.
QString RecusaNovaDieta(const QDateTime& dataHoraPrescricao, const QDate& hoje, bool liberaAcesso);

}  // namespace prescricao

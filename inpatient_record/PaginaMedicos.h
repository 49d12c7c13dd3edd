#pragma once
// The physicians' clinical tables of the record's "Médica" page: continuous
// drugs, ventilation and invasive devices, typed in place in their grids,
// and "CCIH/Infecto": the antibiotic chart built from the prescriptions
// (one row per course of consecutive days), the antibiotics prescribed and
// the culture map with its web report.
//
// Every list is read for the attendance in the record's header when its
// sub-page is shown, and every row typed takes that same attendance: a list
// never stays on the attendance chosen before.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <functional>

#include "prescription/EvolucaoRegras.h"

namespace db {
class DataSet;
class Query;
class Transaction;
}
namespace ui {
class DBGrid;
}
class QTabWidget;
class QTableWidget;
class QWidget;

namespace paginamedicos {

// The antibiotic chart as text for the evolution: the header, a rule of 82
// "=", one line per course and a closing rule.
QStringList tabelaAntibioticos(const QList<evolucaoprescricao::Curso>& cursos);
// The web report of a culture: the configured base address, the procedure
// line and the attendance number only.
QUrl enderecoCultura(const QString& base, qint64 linha, qint64 atendimento);

}  // namespace paginamedicos

class TPaginaMedicos : public QObject {
    Q_OBJECT
public:
    // The sub-pages are added to `paginas` (the "Médica" page control);
    // `aposGravar` runs after each save or delete of a list.
    TPaginaMedicos(db::Transaction* transacao, std::function<QString()> atendimento, QTabWidget* paginas,
                   std::function<void(db::DataSet&)> aposGravar);
    ~TPaginaMedicos() override;

    QWidget* TabDrogasContinuas = nullptr;
    QWidget* TabVentilacao = nullptr;
    QWidget* TabOutrasInformacoes = nullptr;
    QWidget* TabCCIH = nullptr;
    db::DataSet* Drogas = nullptr;
    db::DataSet* Ventilacao = nullptr;
    db::DataSet* Acentral = nullptr;
    ui::DBGrid* DBGridDrogas = nullptr;
    ui::DBGrid* gridVent = nullptr;
    ui::DBGrid* GridOutInf = nullptr;
    db::Query* TabAntibioticos1 = nullptr;
    db::Query* TabAntibioticos = nullptr;
    db::Query* MapaCultura = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    ui::DBGrid* DBGrid9 = nullptr;
    ui::DBGrid* DBGrid8 = nullptr;

    // Reads the lists of the sub-page shown (`pagina`); any other is closed,
    // a row left pending in it saved first when something was typed.
    void abre(QWidget* pagina);
    void fecha();
    bool ehPagina(QWidget* pagina) const;
    // A row pending when the sub-page changes: saved when anything was typed,
    // dropped when untouched (leaving the grid itself is the grid's own rule).
    void resolvePendente(db::DataSet* ds);
    // The tab of the sub-page shown marked, the others in the bar's own colour.
    void DestacaAbaMedica();
    // The chart and the two lists below it.
    void MontaMapaAntibioticos();
    // The chart as the evolution's text table.
    QStringList tabelaDoMapa();
    // "Exibir laudo" of the culture map.
    void SpeedButton19Click();
    // Opens an address in the browser (replaced by tests).
    std::function<void(const QUrl&)> abreEndereco;

private:
    qint64 numero() const;
    // Anything typed in a new row (its date and attendance are put by the rules).
    bool temDigitado(db::DataSet* ds) const;
    void reabre(db::Query* q);

    std::function<QString()> m_atendimento;
    QTabWidget* m_paginas = nullptr;
    QList<evolucaoprescricao::Curso> m_cursos;
};

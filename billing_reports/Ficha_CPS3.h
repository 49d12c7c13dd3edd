#pragma once
// The standard account of an attendance: "AUTORIZAÇÃO DE PAGAMENTO E CONTA
// DE SERVIÇOS MÉDICO/HOSPITALARES" (a budget prints "ORÇAMENTO DE ..."),
// with the insurer's and the patient's data, the attendance-type and
// discharge boxes, one numbered line per procedure of CPS2 (as the opener
// filtered it), one line per product of the billable materials and
// medicines, a total per page, the fees/medicines/materials/taxes/film
// totals and the grand total.
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

#include "platform/report/Document.h"

namespace db {
class Query;
}

class TFicha_CPS3 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPS3(QObject* parent = nullptr);
    ~TFicha_CPS3() override;

    // "CPS de Procedimento" for a print restricted to one professional's
    // lines; empty otherwise. Cleared after every print.
    QString w_TipoCPS;
    // The material/medicine section (the opener asks the user).
    bool ImprimeMatMed = true;
    // The summary marker the opener sets ("USO INTERNO" when the materials
    // are left out); a single professional's house-only print writes its own.
    QString w_CPSProc;
    // The insurer's fee-table mark the opener may set (cleared by the account items).
    QString x_CBHPM;
    // The workstation's paper (config.ini [relatorios] pagina) instead of A4.
    bool AjustaPapelPadrao = false;

    // Lays the account out from the current attendance (CPS1) and the
    // lines of CPS2 as the opener left them.
    report::Document Prepara();

    // What the last print computed.
    double TotalGeral = 0, Honorarios = 0, Taxas = 0, Materiais = 0, Medicamentos = 0, Filme = 0;
    QList<double> TotaisPagina;   // one per page footer, in page order
    int Itens = 0;

    // The attendance-type boxes TIPOATEND marks, and the discharge box of MOTIVO.
    static QStringList MarcadosAtendimento(const QString& tipoatend);
    static QString AltaMarcada(const QString& motivo);
    // The share of the access route ("0" 100%, "1" 70%, "2" 50%).
    static QString PosicaoVia(const QString& via);
    // The position of an auxiliary code (17120012 -> "1"...), a blank otherwise.
    static QString PosicaoCodigo(const QString& codigoamb);

private:
    struct Corrida;
    std::unique_ptr<Corrida> m_c;
};

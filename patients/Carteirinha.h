#pragma once
// Patient identification sheet and membership card. The membership card's QR
// code is encoded here by zint (through the report engine): no patient data
// leaves the machine.
#include <QtCore/QString>
#include <memory>

class QWidget;

namespace report {
class BarcodeItem;
class Item;
class Report;
struct Document;
}

// The identification sheet (A4 portrait) of the current patient of the shared
// patient dataset, with the header of the shared company record.
class TMostraCartaoPaciente {
public:
    TMostraCartaoPaciente();
    ~TMostraCartaoPaciente();
    report::Report& relatorio() { return *m_relatorio; }
    // Fills the sheet from the shared datasets (before printing), then lays out.
    void antesImprimir();
    report::Document layout();

    report::Item* W_CIVIL = nullptr;
    report::Item* w_Nome = nullptr;

private:
    std::unique_ptr<report::Report> m_relatorio;
    struct Itens;
    std::unique_ptr<Itens> m_itens;
};

// The membership card (custom landscape page) with its QR code.
class TRel_Cartao {
public:
    TRel_Cartao();
    ~TRel_Cartao();
    report::Report& relatorio() { return *m_relatorio; }
    // The title band's work before printing: holder or dependant, number and QR data.
    void antesImprimir();
    report::Document layout();

    report::Item* VALIDADE = nullptr;
    report::Item* QRLabel3 = nullptr;   // "Titular" or "Dependente", set by the opener
    report::Item* QRLabel2 = nullptr;
    report::Item* w_Codigo = nullptr;
    report::Item* w_Nome = nullptr;
    report::Item* QRLabel4 = nullptr;
    report::Item* w_Titular = nullptr;
    report::BarcodeItem* QRImage1 = nullptr;

private:
    std::unique_ptr<report::Report> m_relatorio;
};

namespace carteirinha {

// Marital status as the sheet prints it ("1-Solteiro(a)" ...); blank for a
// code outside 1 to 5.
QString estadoCivil(const QString& civil);

// The patient form's "Imprimir" (Ctrl+I): gives the patient a web password
// when it has none, asks before printing again, prints the identification
// sheet (to the printer when `direto`, else in a preview) with the header of
// the insurer's company and marks the patient as printed (saved with the
// record). With `arquivoPdf` the sheet is printed to that PDF file.
// Returns the sheet that was printed, or null when abandoned.
TMostraCartaoPaciente* ActImprimir(bool direto, QWidget* parent, const QString& arquivoPdf = {});

// The sheet of the run, created on first use.
TMostraCartaoPaciente& MostraCartaoPaciente();

}  // namespace carteirinha

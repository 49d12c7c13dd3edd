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

// The values of a layout, filled before printing.
struct CarteirinhaItens;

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
    std::unique_ptr<CarteirinhaItens> m_itens;
};

// The identification card (A5 portrait): the company's card message and
// contacts, the patient's code, registration number, name and web password,
// the boxes for other records and appointments, and the notice to bring it.
class TMostraCartao {
public:
    TMostraCartao();
    ~TMostraCartao();
    report::Report& relatorio() { return *m_relatorio; }
    void antesImprimir();
    report::Document layout();

    report::Item* w_Nome = nullptr;

private:
    std::unique_ptr<report::Report> m_relatorio;
    std::unique_ptr<CarteirinhaItens> m_itens;
};

// The identification sheet of the municipal health service (A4 portrait):
// numbered boxes 01 to 14, card number, plan and web password.
class TMostraCartao1 {
public:
    TMostraCartao1();
    ~TMostraCartao1();
    report::Report& relatorio() { return *m_relatorio; }
    void antesImprimir();
    report::Document layout();

    report::Item* w_Nome = nullptr;
    report::Item* W_CIVIL = nullptr;

private:
    std::unique_ptr<report::Report> m_relatorio;
    std::unique_ptr<CarteirinhaItens> m_itens;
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

// Sex as the cards print it ("MASCULINO", "FEMININO"); blank otherwise.
QString sexo(const QString& sexo);

// The patient form's "Imprimir" (Ctrl+I): gives the patient a web password
// when it has none, asks before printing again, prints the layout that
// config.ini [main] tipocartaosus chooses ("0" the card TMostraCartao, "1"
// the sheet TMostraCartao1, anything else the sheet TMostraCartaoPaciente
// with the header of the insurer's company), to the printer when `direto`,
// else in a preview, and marks the patient as printed (saved with the
// record). With `arquivoPdf` the layout is printed to that PDF file.
// Returns the report that was printed, or null when abandoned.
report::Report* ActImprimir(bool direto, QWidget* parent, const QString& arquivoPdf = {});

// The layouts of the run, each created on first use.
TMostraCartaoPaciente& MostraCartaoPaciente();
TMostraCartao& MostraCartao();
TMostraCartao1& MostraCartao1();

}  // namespace carteirinha

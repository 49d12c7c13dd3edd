#pragma once
// The envelope form: the company's return address above the addressee.
// TEnvelope prints on A4 landscape; its smaller twin (pequeno) places the
// same items further right and frames the addressee block.
#include <memory>

#include <QtCore/QString>

namespace report {
class Item;
class ImageItem;
class Report;
struct Document;
}

class TEnvelope {
public:
    explicit TEnvelope(bool pequeno = false);
    ~TEnvelope();
    TEnvelope(const TEnvelope&) = delete;
    TEnvelope& operator=(const TEnvelope&) = delete;

    report::Report& relatorio() { return *m_relatorio; }
    // Fills the company block from the shared company record, then lays out.
    report::Document layout();
    void QuickRepBeforePrint();

    // Company block.
    report::ImageItem* w_logotipo = nullptr;
    report::Item* w_empresa = nullptr;
    report::Item* w_Endereco1 = nullptr;
    report::Item* w_Endereco2 = nullptr;
    report::Item* w_Telefone = nullptr;
    report::Item* w_Email = nullptr;
    report::ImageItem* w_ImagEmail = nullptr;
    report::Item* w_HTML = nullptr;
    report::ImageItem* w_ImagHtml = nullptr;
    // Addressee block.
    report::Item* w_Nome = nullptr;
    report::Item* w_Att = nullptr;
    report::Item* w_Endereco3 = nullptr;
    report::Item* w_Endereco4 = nullptr;
    report::Item* w_Codigo = nullptr;
    report::Item* w_Quadro = nullptr;   // only on the small envelope
    // Health-post lines (off unless a caller turns them on).
    report::Item* QRLabel4 = nullptr;
    report::Item* w_nasc = nullptr;
    report::Item* QRLabel5 = nullptr;
    report::Item* w_rg = nullptr;
    report::Item* QRLabel6 = nullptr;
    report::Item* w_matricula = nullptr;

    // Turns the company block on or off (the patient's envelope prints
    // without it).
    void mostraEmpresa(bool sim);

private:
    std::unique_ptr<report::Report> m_relatorio;
};

// The one envelope of the run, created on first use.
TEnvelope& Envelope();

// Digits of a value placed into a mask of '9's ("99.999-999"); positions
// without a digit stay blank, further digits are dropped; no digit at all
// gives an empty text.
QString envelopeMascara(const QString& valor, const QString& mascara);

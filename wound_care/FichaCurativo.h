#pragma once
// The wound-care sheet of one record (A4 landscape): the company and patient
// header, one block per region with its name, the wound's description and the
// prescription lines, the body drawings beside the first block, and the
// nurse's signature line. Two layouts: with the seven-day scheduling grid
// (the default) and without it (company parameter FICHA_CURATIVO_SEMDIAS "S",
// which also shows the patient's social name).
#include <QtCore/QString>
#include <QtGui/QImage>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

class TFicha_Curativo {
public:
    explicit TFicha_Curativo(bool semDias);
    ~TFicha_Curativo();

    bool semDias() const { return m_semDias; }
    // Set by the opener before laying out.
    QImage QRImage1, QRImage2;  // front and back drawings
    QString w_Ala, w_Leito;

    // The record's sheet laid out (its header even without regions).
    report::Document Documento(int indice);
    bool exportaPdf(int indice, const QString& arquivo, QString* erro = nullptr);

    // What the last layout printed of each region, for whoever checks it.
    QString descricaoRegiao(int codigo) const;

private:
    void monta(int indice);

    bool m_semDias;
    std::unique_ptr<db::Query> Info, PL, Itens;
    std::unique_ptr<report::Report> m_rel;
};

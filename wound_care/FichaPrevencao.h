#pragma once
// The skin-lesion prevention sheet of one record (A4 landscape): the company
// header, the patient with ward and bed, the assessment beside the two body
// pictures, the measures as a prescription with an empty schedule grid, then
// one block per region (newest first) with its lesion's description, and the
// nurse's signature line.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

class TFicha_Prevencao2 {
public:
    TFicha_Prevencao2();
    ~TFicha_Prevencao2();

    // Set by the opener before laying out.
    QImage QRImage1, QRImage2;  // front and back drawings
    QString w_Ala, w_Leito;

    report::Document Documento(int indice);
    bool exportaPdf(int indice, const QString& arquivo, QString* erro = nullptr);

    // What the last layout printed, for whoever checks it.
    QStringList avaliacao() const { return m_avaliacao; }
    QStringList medidas() const { return m_medidas; }
    QStringList grade() const { return m_grade; }
    QString lesao(int codigo) const;

private:
    void monta(int indice);

    std::unique_ptr<db::Query> PeleInfo, Pele;
    std::unique_ptr<report::Report> m_rel;
    QStringList m_avaliacao, m_medidas, m_grade;
};

#pragma once
// The evolutions of an attendance in the QZ record layout (A4 landscape),
// grouped by kind of professional: each entry with its moment, its vital
// signs in one line, its text and the signing professional's name, council
// and initials picture. While the digital record is on, the page each
// professional signs is recorded in ASSINATURAS.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
class ImageItem;
class Item;
}

class TFicha_EvolucaoR2_QZ : public QObject {
    Q_OBJECT
public:
    explicit TFicha_EvolucaoR2_QZ(QObject* parent = nullptr);
    ~TFicha_EvolucaoR2_QZ() override;

    // The evolutions to print; the opener sets its text (main database).
    db::Query* Evolucao = nullptr;
    // Pages of a composite printed before this form: signing pages are pages of the whole document.
    int PaginaInicial = 0;
    // The group title; a kind outside the table keeps the one it has.
    QString w_Titulo;

    report::Report& QuickRep() { return *m_relatorio; }
    // Lays the evolutions out, then closes Evolucao.
    report::Document Documento();

    // The group title of an evolution kind, empty for a kind outside the table.
    static QString TituloDoTipo(const QString& tipo);
    // The vital-signs line of the current row of `evolucao`.
    static QString Sinais(db::Query* evolucao);

    // The captions computed by the last print (read by tests).
    QString w_Leito, w_Idade, w_Sinais, w_DataHora, w_usuario, funcao, CR;

private:
    void QuickRepBeforePrint();
    void QRBand1BeforePrint();

    std::unique_ptr<report::Report> m_relatorio;
    report::ImageItem* m_assinatura = nullptr;
    report::Item* m_linha = nullptr;
    report::Item* m_sinais = nullptr;
    report::Item* m_texto = nullptr;
    bool m_rodape = true;
    bool m_omiteDigitador = false;
};
